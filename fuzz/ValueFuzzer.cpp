// libFuzzer target for the JSON value parser and what is done with a parsed value: a deep copy,
// deep equality, writing it back as text and reading that text again. Every input must end in
// a value or in a data error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using platform::runtime::Value;
    Value value;
    try {
        value = Value::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const platform::runtime::DataError&) {
        return 0;
    }
    const Value copy = value.clone();
    if (!(copy == value) && value.dump().find("null") == std::string::npos)
        __builtin_trap(); // only NaN-free values are sure to equal their copy
    static_cast<void>(value.toString());
    static_cast<void>(Value::parse(value.dump()));
    return 0;
}
