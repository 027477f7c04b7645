#include "core/checked_number.h"

#include <cmath>
#include <limits>

namespace CheckedNumber {

std::optional<qint64> toInt64(double value)
{
    // 2^63 is exact as a double, while INT64_MAX is not (it rounds up to 2^63): compare against the power.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(value >= -kLimit && value < kLimit)) // false for NaN, too
        return std::nullopt;
    return static_cast<qint64>(value);
}

std::optional<qint64> toInt64(const Json &number)
{
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value);
    }
    if (number.is_number_integer())
        return number.get<std::int64_t>();
    if (number.is_number_float())
        return toInt64(number.get<double>());
    return std::nullopt;
}

bool isEpochSeconds(qint64 seconds)
{
    constexpr qint64 kDaySeconds = 24 * 60 * 60;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 1000 - kDaySeconds;
    return seconds >= -kMax && seconds <= kMax;
}

} // namespace CheckedNumber
