/*
 * Shows the localized no-connection text in the theme's error colour, pushed to the start of its
 * row by a stretch.
 */
#include "ui/widgets/no_connection_widget.h"

#include "l10n/app_localizations.h"
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QLabel>

NoConnectionWidget::NoConnectionWidget(std::optional<std::chrono::milliseconds>, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noConnectionWidget"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(AppLocalizations::current().noConnection(), this);
    label_->setObjectName(QStringLiteral("noConnectionText"));
    QFont font = label_->font();
    font.setPixelSize(22);
    label_->setFont(font);
    row->addWidget(label_);
    row->addStretch(1);
    applyColours();
    // The style sheet holds a fixed colour, so a theme change has to write it again.
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &NoConnectionWidget::applyColours);
}

void NoConnectionWidget::applyColours()
{
    // HexArgb gives #AARRGGBB, which keeps the alpha that plain name() would drop.
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(ColorNotifier::shared().error().name(QColor::HexArgb)));
}
