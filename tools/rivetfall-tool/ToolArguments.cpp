#include "ToolArguments.hpp"

#include <charconv>

std::optional<std::uint64_t> ToolArguments::parseWholeNumber(const std::string& text)
{
    // from_chars takes no sign, space or prefix for an unsigned number; the whole text must be
    // read, so "3x" is no number.
    std::uint64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, n);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return n;
}

std::uint64_t ToolArguments::wholeNumber(const std::string& flag, const std::string& text, std::uint64_t least,
                                         std::uint64_t most, const std::string& alternatives)
{
    const auto n = parseWholeNumber(text);
    if (!n || *n < least || *n > most)
        throw ToolArgumentError(flag + " needs " + (alternatives.empty() ? "" : alternatives + " or ") +
                                "a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
                                ", not \"" + text + "\"");
    return *n;
}
