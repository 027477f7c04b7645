/*
 * Fits a price field to the decimals the exchange accepts for a pair: follow() asks once, tightens
 * the field's filter and shortens its text through cut().
 */
#include "ui/trading/limit_price_precision.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/decimal_text_input_formatter.h"

#include <QLineEdit>
#include <QPointer>

namespace LimitPricePrecision {

// Cuts, never rounds: "12.345" at 2 becomes "12.34". At 0 the mark goes too, so "12.5" becomes
// "12".
QString cut(const QString &text, int decimals)
{
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.indexOf(QLatin1Char(','));
    if (point < 0 || text.size() - point - 1 <= decimals)
        return text;
    return decimals == 0 ? text.left(point) : text.left(point + 1 + decimals);
}

void follow(QObject *context, std::shared_ptr<IExchangeAPI> connector, const QString &pair, QLineEdit *field,
            std::function<void(int)> onKnown)
{
    if (!connector || pair.isEmpty())
        return;
    // The field may be destroyed before context, so it is watched separately.
    QPointer<QLineEdit> edit(field);
    runFor(
        context, connector->getPriceDecimals(pair),
        [edit, onKnown = std::move(onKnown)](int decimals) {
            if (!edit)
                return;
            if (auto *filter = qobject_cast<DecimalInputFilter *>(const_cast<QValidator *>(edit->validator())))
                filter->setFormatter(DecimalTextInputFormatter(decimals));
            const QString shorter = cut(edit->text(), decimals);
            // Unchanged text is not set again, since setText() would move the user's cursor to the
            // end.
            if (shorter != edit->text())
                edit->setText(shorter);
            if (onKnown)
                onKnown(decimals);
        },
        [](const std::exception &e) { debugLog(QStringLiteral("Price decimals not available: ") + QString::fromUtf8(e.what())); });
}

} // namespace LimitPricePrecision
