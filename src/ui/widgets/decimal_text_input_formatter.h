#pragma once
// The input filter of every decimal field: digits and one decimal point, at most a given number of
// decimal places, a comma read as the point. The rules are a pure function on (old, new) values so they
// can be checked without a window; DecimalInputFilter applies them to a QLineEdit.
#include <QObject>
#include <QString>
#include <QValidator>

#include <optional>

class QLineEdit;

// A field's text with its cursor (the selection collapses to the cursor after an edit).
struct TextEditValue
{
    QString text;
    int cursor = 0;
    bool operator==(const TextEditValue &) const = default;
};

class DecimalTextInputFormatter
{
public:
    // decimals: the greatest number of decimal places admitted. Without a number the field has no
    // decimal rules at all, but a minus sign is still refused: no amount field may ever hold a negative
    // amount.
    explicit DecimalTextInputFormatter(std::optional<int> decimals) : decimals_(decimals) {}
    std::optional<int> decimals() const { return decimals_; }
    // The value to show after the user turned oldValue into newValue.
    TextEditValue formatEditUpdate(const TextEditValue &oldValue, const TextEditValue &newValue) const;

private:
    std::optional<int> decimals_;
};

// Applies a formatter to what the user types into a line edit. A refused edit leaves the field as it
// was, before any change signal, so owners never see a rejected text.
class DecimalInputFilter : public QValidator
{
    Q_OBJECT
public:
    // Installs itself as the edit's validator; the edit owns it.
    DecimalInputFilter(QLineEdit *edit, DecimalTextInputFormatter formatter);
    void setFormatter(DecimalTextInputFormatter formatter) { formatter_ = formatter; }
    const DecimalTextInputFormatter &formatter() const { return formatter_; }
    State validate(QString &input, int &pos) const override;

private:
    DecimalTextInputFormatter formatter_;
    QString last_; // the text the field held before the edit being checked
};
