/*
 * Reads typed fields out of raw data values without asking callers to test the kind first. A value
 * of the wrong kind gives the caller's default, or none where a missing field must stay
 * distinguishable from zero.
 */
#include "rivetfall/data/DataValues.hpp"

#include <cmath>
#include <limits>

namespace rivetfall::data {

using platform::runtime::Value;

std::optional<std::int32_t> DataValues::wholeNumberMember(const Value& record, const char* key)
{
    const Value value = record.get(key);
    if (!value.isNumber())
        return std::nullopt;
    return wholeNumber(value);
}

std::int32_t DataValues::wholeNumber(const Value& value, std::int32_t absent)
{
    if (!value.isNumber())
        return absent;
    const double number = value.asNumber();
    // Without this test fmax would drop the NaN and the result would be the lowest 32-bit number.
    if (std::isnan(number))
        return absent;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // The limits apply before the cast, which is undefined out of range: 3e9 gives 2147483647,
    // -2.7 gives -2.
    return static_cast<std::int32_t>(std::trunc(std::fmin(std::fmax(number, low), high)));
}

double DataValues::number(const Value& value, double absent)
{
    return value.isNumber() ? value.asNumber() : absent;
}

std::optional<std::string> DataValues::text(const Value& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

bool DataValues::flag(const Value& value, bool absent)
{
    return value.isBool() ? value.asBool() : absent;
}

} // namespace rivetfall::data
