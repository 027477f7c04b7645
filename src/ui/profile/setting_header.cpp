#include "ui/profile/setting_header.h"

#include "ui/theme/color_notifier.h"

SettingHeader::SettingHeader(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("settingHeader"));
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(48);
    QFont f = themeFont(QStringLiteral("Manrope-Bold"), 20);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SettingHeader::applyColours);
}

void SettingHeader::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // The band's colour changes with the theme; the title takes whichever of white and dark reads on it.
    const QColor band = colors.assetCardColorAccent1();
    setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 0px;")
                      .arg(ColorNotifier::textOn(band).name(QColor::HexArgb), band.name(QColor::HexArgb)));
}
