// The one main of every test executable: a QApplication on the offscreen platform, a fixed German
// default locale so that nothing depends on the machine's language, and GoogleTest.
#include "support/offline_images.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QLocale>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep preferences and caches of tests away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TavolinTests"));
    QApplication::setApplicationName(QStringLiteral("tavolin-tests"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TestImages::usePlaceholderOffline();
    const int result = RUN_ALL_TESTS();
    // The network managers belong to the application object; they and their threads must end while it
    // is still whole, or an event of theirs reaches a half-destroyed application.
    qDeleteAll(app.findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly));
    return result;
}
