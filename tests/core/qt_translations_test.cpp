/*
 * Checks that installing a language changes the button text Qt itself supplies, and that taking
 * the translator off brings the English text back. Both tests act on the one application object,
 * so a translator left behind by the first would break the second, which expects to find none.
 */
#include "l10n/qt_translations.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Takes the translators that a test installed off the application again.
void removeInstalledTranslators()
{
    // findChildren returns its own list, so deleting a child inside the loop does not disturb the
    // iteration.
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

QString qtCancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

} // namespace

TEST(QtTranslations, GermanTurnsQtsOwnButtonTextsGerman)
{
    ASSERT_EQ(qtCancel(), QStringLiteral("Cancel"));
    ASSERT_TRUE(QtTranslations::install(*QCoreApplication::instance(), QStringLiteral("de")))
        << "qtbase_de.qm missing in " << QtTranslations::installedFolder().toStdString();
    EXPECT_EQ(qtCancel(), QStringLiteral("Abbrechen"));
    removeInstalledTranslators();
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
}

TEST(QtTranslations, EnglishOrAMissingFileKeepsQtsTexts)
{
    QTemporaryDir empty;
    EXPECT_FALSE(QtTranslations::install(*QCoreApplication::instance(), QStringLiteral("en")));
    // The folder is empty, so German fails here for want of a file.
    EXPECT_FALSE(QtTranslations::install(*QCoreApplication::instance(), QStringLiteral("de"), empty.path()));
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator *>().isEmpty());
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
}
