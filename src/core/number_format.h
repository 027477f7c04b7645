#pragma once
// Number texts used across the application. None of these follow the system locale: amounts on the
// wire and on screen always use "." as decimal point and "," for thousands, whatever the user's language.
#include <QString>
#include <QStringView>

namespace NumberFormat {

// The shortest decimal text that reads back as the same double: "2.0" for a whole number, "0.5",
// "1e-7" (not "1e-07") below 1e-6, exponent form from 1e21 ("1e+21"), "NaN", "Infinity", "-Infinity".
QString shortest(double value);

// A decimal pattern such as "#,##0.00":
//  - before the point, each '0' is an integer digit always written (leading zeros pad up to their
//    count), each '#' one written only when the value has it; with no '0' at all, a value below 1
//    is written without integer digit (".5");
//  - a ',' sets the grouping size to the number of digit signs after the last ',';
//  - after the point, each '0' is a fraction digit always written, each '#' one written only when it
//    is not a trailing zero.
// Values are rounded half-even on the exact binary value of the double, so 0.125 at two decimals gives
// "0.12" (an exact tie) and 2.675 gives "2.67" (its binary value lies just below 2.675). A negative value
// carries a leading "-", also when it rounds to zero. NaN prints "NaN", infinities "∞" and "-∞".
class DecimalFormat
{
public:
    // Throws FormatException for a character other than '#', '0', ',' and '.', a second point, a
    // '#' after a '0' in the integer part or a '0' after a '#' in the fraction.
    explicit DecimalFormat(QStringView pattern);

    QString format(double value) const;

    const QString &pattern() const { return pattern_; }
    int minimumIntegerDigits() const { return minInt_; }
    int minimumFractionDigits() const { return minFrac_; }
    int maximumFractionDigits() const { return maxFrac_; }
    int groupingSize() const { return grouping_; } // 0: no grouping

private:
    QString pattern_;
    int minInt_ = 0;
    int minFrac_ = 0;
    int maxFrac_ = 0;
    int grouping_ = 0;
};

// The grouped formats of the theme (thousands ",", decimal point ".").
inline constexpr const char16_t *kPattern2 = u"#,##0.00";
inline constexpr const char16_t *kPattern4 = u"#,##0.0000";
inline constexpr const char16_t *kPattern4to10 = u"#,##0.0000######";
inline constexpr const char16_t *kPattern4to9 = u"#,##0.0000#####";
// The plain formats: up to eight decimals (none for a whole value), and exactly eight.
inline constexpr const char16_t *kPlainPattern = u"#########0.########";
inline constexpr const char16_t *kPlainPattern8 = u"##########0.00000000";
// The amount of orders and withdrawals on the wire: no integer digit below 1 (".5"), one to eight
// decimals ("2.0", "1.12345679"), no grouping.
inline constexpr const char16_t *kAmountPattern = u"##################.0#######";

// Shared instances of the patterns above, built once.
const DecimalFormat &format2();
const DecimalFormat &format4();
const DecimalFormat &format4to10();
const DecimalFormat &format4to9();
const DecimalFormat &plainFormat();
const DecimalFormat &plainFormat8();
const DecimalFormat &amountFormat();

// Shorthand for amountFormat().format(value).
QString amount(double value);

} // namespace NumberFormat
