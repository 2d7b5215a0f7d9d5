/*
 * Compares two numbers by the sign of their difference, reduced to a 32-bit integer, and maps
 * operator names to the matching test functions. Each test passes flags for the signs it accepts
 * to compare().
 */
#include "tindrel/utils/Comparison.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "platform/runtime/Error.hpp"

namespace tindrel::utils {

namespace {
/// The difference cut toward zero to 32 bits, wrapping beyond the range; NaN and infinities give 0.
std::int32_t toInt32(double d)
{
    if (!std::isfinite(d))
        return 0;
    const double cut = std::trunc(d);
    // The remainder keeps its sign, so a negative one is moved up by 2^32 before the casts: -1
    // becomes 4294967295 and ends as -1 again. A difference of 3000000000 ends as -1294967296 and
    // counts as less.
    const double wrapped = std::fmod(cut, 4294967296.0);
    auto bits = static_cast<std::int64_t>(wrapped);
    if (bits < 0)
        bits += 4294967296LL;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}
} // namespace

bool Comparison::compare(double a, int flags, double b)
{
    const std::int32_t d = toInt32(a - b);
    // A NaN operand gives d = 0 and so passes the tests that accept equality.
    return (d == 0 && (flags & COMPARISON_EQUAL)) || (d < 0 && (flags & COMPARISON_LESS_THAN)) ||
           (d > 0 && (flags & COMPARISON_GREATER_THAN));
}

Comparison::Test Comparison::getComparisonFromName(const std::string* name)
{
    if (!name)
        throw platform::runtime::Error("A comparison needs an operator name");
    std::string n = *name;
    // tolower needs a non-negative value, hence the unsigned char parameter.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n == "<" || n == "lt")
        return lessThan;
    if (n == "<=" || n == "lte")
        return lessThanEqual;
    if (n == ">" || n == "gt")
        return greaterThan;
    if (n == ">=" || n == "gte")
        return greaterThanEqual;
    if (n == "!=" || n == "<>" || n == "neq")
        return notEqual;
    return equal;
}

} // namespace tindrel::utils
