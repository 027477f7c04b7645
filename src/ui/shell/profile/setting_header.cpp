/*
 * Builds a centred label and styles it from the theme, once at construction and again whenever the
 * shared ColorNotifier changes.
 */
#include "ui/shell/profile/setting_header.h"

#include "ui/theme/color_notifier.h"

SettingHeader::SettingHeader(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("settingHeader"));
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(48);
    QFont f = themeFont(QStringLiteral("Manrope-Bold"), 20);
    // themeFont() has set Bold for this name; the later call wins, so the text is drawn in
    // DemiBold.
    f.setWeight(QFont::DemiBold);
    setFont(f);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SettingHeader::applyColours);
}

void SettingHeader::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 0px;")
                      .arg(QColor::fromRgba(kAccent).name(QColor::HexArgb), colors.assetCardColorAccent1().name(QColor::HexArgb)));
}
