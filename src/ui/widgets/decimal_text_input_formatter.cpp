/*
 * Decides for each edit of a number field whether it is taken, altered or refused. validate()
 * passes the field's previous text and the proposed one to formatEditUpdate(), which returns the
 * old value to refuse, and it reports a result equal to last_ as Invalid so that the edit is
 * undone.
 */
#include "ui/widgets/decimal_text_input_formatter.h"

#include <QLineEdit>

TextEditValue DecimalTextInputFormatter::formatEditUpdate(const TextEditValue &oldValue,
                                                          const TextEditValue &newValue) const
{
    if (!decimals_)
        return newValue.text.contains(QLatin1Char('-')) ? oldValue : newValue;
    const int d = *decimals_;
    QString t = newValue.text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    // With d = 2, "1.234" has 5 - 1 - 1 = 3 places and is refused.
    if (point >= 0 && t.size() - point - 1 > d)
        return oldValue;
    if (t == QLatin1String(".") || (t == QLatin1String("0") && oldValue.text.isEmpty()))
        return TextEditValue{QStringLiteral("0."), 2};
    if (t.count(QLatin1Char('.')) > 1)
        return oldValue;
    for (const QChar c : t) {
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return oldValue;
    }
    return TextEditValue{t, newValue.cursor};
}

DecimalInputFilter::DecimalInputFilter(QLineEdit *edit, DecimalTextInputFormatter formatter)
    : QValidator(edit), formatter_(formatter), last_(edit->text())
{
    // Follows text set by code too, so last_ stays the base for the next edit.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { last_ = text; });
    edit->setValidator(this);
}

QValidator::State DecimalInputFilter::validate(QString &input, int &pos) const
{
    // Unchanged text must pass here, since below a result equal to last_ means refusal.
    if (input == last_)
        return Acceptable;
    const TextEditValue before{last_, pos};
    const TextEditValue result = formatter_.formatEditUpdate(before, TextEditValue{input, pos});
    if (result.text == last_)
        return Invalid;
    input = result.text;
    pos = result.cursor;
    return Acceptable;
}
