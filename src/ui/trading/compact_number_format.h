#pragma once
// Large amounts in words: "2.53 trillion" in English, "2,53 Billionen" in German, at most two decimals.
#include <QString>

namespace CompactNumberFormat {

// languageCode: "en", "de" (any ICU locale name). Not-a-number and infinities answer "–".
QString longForm(double value, const QString &languageCode);

} // namespace CompactNumberFormat
