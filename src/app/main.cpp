#include "api/network_image_cache.h"
#include "app/my_app.h"
#include "l10n/app_localizations.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_notifier.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QCoro::Task<void> initImageCache()
{
    // The cache keeps its own sub-folder: its purge must never touch the user's documents.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    NetworkImageCache::instance().init(QDir(documents).filePath(QStringLiteral("tavolin_image_cache")));
    co_return;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    QApplication::setOrganizationName(QStringLiteral("Tavolin"));
    AppLocalizations::setCurrent(AppLocalizations::forSystem());
    ColorNotifier colors;
    applyTheme(app, colors);

    MyAppServices services;
    services.initImageCache = initImageCache;
    MyApp window(std::move(services));
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
