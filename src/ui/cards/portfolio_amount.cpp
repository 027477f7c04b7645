/*
 * Puts a figure, or the reason there is none, into a label. A caller maps a failed request to a
 * Shown state with failureOf() and passes it to show(), which sets text, style sheet and the
 * "loading" property together, so no trace of the previous state remains.
 */
#include "ui/cards/portfolio_amount.h"

#include "core/exceptions.h"

#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

#include <QLabel>

namespace PortfolioAmount {

QString text(const QString &symbol, double value)
{
    return symbol + ColorNotifier::shared().numberFormat2().format(value);
}

// The value is used only for Shown::value, and the colour only for value and hidden; the other
// states bring their own text and colours.
void show(QLabel *label, Shown shown, const QString &value, const QColor &colour)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QString css = QStringLiteral("background: transparent; color: %1;").arg(colour.name(QColor::HexArgb));
    switch (shown) {
    // Figure spaces are as wide as a digit, so the bar is about eight digits wide in the label's
    // font.
    case Shown::placeholder:
        // A grey bar in place of the figure while it loads.
        label->setText(QStringLiteral("\u2007\u2007\u2007\u2007\u2007\u2007\u2007\u2007"));
        css = QStringLiteral("background: %1; border-radius: 4px; color: transparent;")
                  .arg(colors.textColorGrey().name(QColor::HexArgb));
        label->setProperty("loading", true);
        break;
    case Shown::noConnection:
        label->setText(AppLocalizations::current().noConnection());
        css = QStringLiteral("background: transparent; color: %1;").arg(colors.appRed().name(QColor::HexArgb));
        label->setProperty("loading", false);
        break;
    case Shown::keyNotSet:
        label->setText(AppLocalizations::current().apiKeyMustBeSetup());
        css = QStringLiteral("background: transparent; color: %1;").arg(colors.textColorGrey().name(QColor::HexArgb));
        label->setProperty("loading", false);
        break;
    case Shown::hidden:
        label->setText(PortfolioTexts::kHidden);
        label->setProperty("loading", false);
        break;
    case Shown::value:
        label->setText(value);
        label->setProperty("loading", false);
        break;
    }
    // setStyleSheet() replaces the whole sheet, so a label's own size has to be added each time. A
    // "fontPx" of 24 appends " font-size: 24px;"; without the property the label's font decides.
    const QString size = label->property("fontPx").isValid()
                             ? QStringLiteral(" font-size: %1px;").arg(label->property("fontPx").toInt())
                             : QString();
    label->setStyleSheet(css + size);
}

Shown failureOf(const std::exception &error)
{
    // The pointer cast yields null for a different type instead of throwing, so every other
    // exception counts as a connection failure.
    return dynamic_cast<const KeyNotSetException *>(&error) ? Shown::keyNotSet : Shown::noConnection;
}

} // namespace PortfolioAmount
