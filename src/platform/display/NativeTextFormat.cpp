/*
 * Turns an alignment name into its enum value by exact, case-sensitive comparison, so "Left"
 * throws rather than falling back to a default.
 */
#include "platform/display/NativeTextFormat.hpp"

#include "platform/runtime/Error.hpp"

namespace platform::display {

TextAlign NativeTextFormat::alignFromName(const std::string& name)
{
    if (name == "left")
        return TextAlign::Left;
    if (name == "center")
        return TextAlign::Center;
    if (name == "right")
        return TextAlign::Right;
    throw runtime::Error("Invalid horizontal align: " + name);
}

} // namespace platform::display
