/*
 * Wraps one push button whose look is derived again from the current theme, the danger flag and
 * the optional fixed colour. The constructor, a danger change and a theme change all end in the
 * same restyling step, which picks the content colour first and then applies it to both style
 * sheet and icon.
 */
#include "ui/widgets/profile_button.h"

#include "ui/theme/color_notifier.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The icon redrawn in one colour, so it follows the label's colour.
QIcon tinted(const QIcon &icon, const QColor &color, const QSize &size)
{
    QPixmap pixmap = icon.pixmap(size);
    if (pixmap.isNull())
        return icon;
    QPainter p(&pixmap);
    // SourceIn keeps the alpha of the pixels already there and takes only the new colour, so the
    // icon's shape and soft edges survive the fill.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pixmap.rect(), color);
    p.end();
    return QIcon(pixmap);
}

} // namespace

ProfileButton::ProfileButton(const QString &label, std::function<void()> onPressed, std::optional<QIcon> icon,
                             std::optional<QColor> color, std::optional<QString> key, QWidget *parent)
    : QWidget(parent), icon_(std::move(icon)), color_(std::move(color))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, kTopMargin, 0, 0);
    button_ = new QPushButton(label, this);
    if (key)
        button_->setObjectName(*key);
    button_->setFixedHeight(kHeight);
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setFont(themeFont(QStringLiteral("Manrope-Bold"), kFontSize));
    // Right to left puts the icon after the label.
    button_->setLayoutDirection(Qt::RightToLeft);
    button_->setIconSize(QSize(20, 20));
    column->addWidget(button_);
    // Calling an empty std::function throws, so without an action the click stays unconnected.
    if (onPressed)
        connect(button_, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
    // Needs button_ and its icon size, which the tinting reads, so it runs after both are set.
    applyStyle();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ProfileButton::applyStyle);
}

void ProfileButton::setDanger(bool danger)
{
    danger_ = danger;
    applyStyle();
}

// Danger wins over the colour given at construction, which wins over the theme's contrast colour.
// Leaving danger mode therefore brings the earlier colour back.
QColor ProfileButton::contentColor() const
{
    if (danger_)
        return ColorNotifier::shared().colorDanger();
    if (color_)
        return *color_;
    return ColorNotifier::shared().isDark() ? QColor(0xFF0F172A) : QColor(0xFFFFFFFF);
}

void ProfileButton::applyStyle()
{
    const QColor content = contentColor();
    if (danger_) {
        QColor wash = content;
        // 0x26 is 38 of 255, about 15 percent opacity: a faint wash of the danger colour under the
        // pointer.
        wash.setAlpha(0x26);
        button_->setStyleSheet(
            QStringLiteral("QPushButton { background-color: transparent; color: %1; border: 2px solid %1; border-radius: 15px;"
                           " padding: 6px 16px; }\n"
                           "QPushButton:hover, QPushButton:pressed { background-color: %2; color: %1; }\n")
                .arg(content.name(QColor::HexRgb),
                     QStringLiteral("rgba(%1, %2, %3, %4)").arg(wash.red()).arg(wash.green()).arg(wash.blue()).arg(wash.alpha())));
    } else {
        // The colour rule is appended last so that it overrides a label colour set by equally
        // specific rules before it.
        button_->setStyleSheet(ColorNotifier::shared().getSellButtonStyle()
                               + QStringLiteral("QPushButton, QPushButton:hover, QPushButton:pressed { color: %1; }\n")
                                     .arg(content.name(QColor::HexArgb)));
    }
    // Tints from the kept original, not from the button's present icon, so repeated theme changes
    // don't degrade it.
    button_->setIcon(icon_ ? tinted(*icon_, content, button_->iconSize()) : QIcon());
}
