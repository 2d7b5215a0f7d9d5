#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace rivetfall::data {

/// How the game's records read their typed fields from a raw data value.
struct DataValues {
    /// A number cut toward zero to a 32-bit whole number (limits kept); the default for
    /// anything that is no number.
    static std::int32_t wholeNumber(const platform::runtime::Value& value, std::int32_t absent = 0);
    /// The member of a record as wholeNumber reads it; none when it is missing or no number.
    static std::optional<std::int32_t> wholeNumberMember(const platform::runtime::Value& record, const char* key);
    /// The number, or the default for anything that is no number.
    static double number(const platform::runtime::Value& value, double absent = 0.0);
    /// The text; none for null. Other values give their text form.
    static std::optional<std::string> text(const platform::runtime::Value& value);
    /// The flag; the default for anything that is no flag.
    static bool flag(const platform::runtime::Value& value, bool absent = false);
};

} // namespace rivetfall::data
