#include "ui/theme/app_theme.h"

#include "ui/theme/color_notifier.h"

#include <QPointer>
#include <QStyleFactory>

namespace {

const QString kBindingName = QStringLiteral("tavolinThemeBinding");

void install(QApplication &app, const ColorNotifier &notifier)
{
    const AppTheme theme = notifier.getTheme();
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    app.setStyleSheet(theme.styleSheet);
}

} // namespace

void applyTheme(QApplication &app, const ColorNotifier &notifier)
{
    // One binding per application: a second call drops the connection of the first.
    delete app.findChild<QObject *>(kBindingName, Qt::FindDirectChildrenOnly);
    auto *binding = new QObject(&app);
    binding->setObjectName(kBindingName);

    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    install(app, notifier);

    // The binding is the context: deleting it (or the notifier) ends the connection.
    QPointer<QApplication> appGuard(&app);
    QObject::connect(&notifier, &ColorNotifier::changed, binding, [appGuard, &notifier] {
        if (appGuard)
            install(*appGuard, notifier);
    });
}
