#include "ui/trading/compact_number_format.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>

namespace CompactNumberFormat {

QString longForm(double value, const QString &languageCode)
{
    if (!std::isfinite(value))
        return QStringLiteral("–");
    using namespace icu::number;
    // ICU's compact default keeps two significant digits ("2.5 trillion"); the market line wants the
    // cents of a trillion, so the precision is set here.
    const icu::Locale locale(languageCode.toStdString().c_str());
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = NumberFormatter::withLocale(locale)
                                        .notation(Notation::compactLong())
                                        .precision(Precision::maxFraction(2))
                                        .formatDouble(value, status)
                                        .toString(status);
    if (U_FAILURE(status))
        return QString::number(value, 'f', 2);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace CompactNumberFormat
