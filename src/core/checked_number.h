#pragma once
// Conversions from numbers read off the wire to integers, checked. Casting a NaN, an infinity or a
// real beyond the target's range to an integer is undefined behaviour, and a JSON integer above the
// signed 64-bit range wraps round on the way in; answers from outside carry such values now and then
// (by fault or by malice). Each function here answers nothing for them, so that the caller can refuse
// the value as malformed instead of computing with garbage.
#include "core/json.h"

#include <QtGlobal>

#include <optional>

namespace CheckedNumber {

// The whole part of value (cut toward zero) as a signed 64-bit integer; nothing for NaN, infinities
// and values outside [-2^63, 2^63).
std::optional<qint64> toInt64(double value);

// A JSON number as a signed 64-bit integer: an integer token exactly, a real token cut toward zero;
// nothing for anything else and for values that the type does not hold.
std::optional<qint64> toInt64(const Json &number);

// Seconds since 1970 that a date-time counted in milliseconds holds in any time zone: no overflow when
// multiplied by 1000, nor when a zone's offset (under a day) is added to the milliseconds.
bool isEpochSeconds(qint64 seconds);

} // namespace CheckedNumber
