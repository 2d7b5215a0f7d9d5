#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

/// A command-line argument of rivetfall-tool that its command cannot take; the text names the
/// flag and the value. Thrown while the command line is read, it ends the tool with status 2,
/// as any call that does not fit the usage.
class ToolArgumentError : public CLI::ValidationError {
public:
    explicit ToolArgumentError(const std::string& message) : CLI::ValidationError(message) {}
};

/// How the tool's commands read the numbers of their arguments, so that every command takes the
/// same texts and words a refusal the same way.
struct ToolArguments {
    /// The number a text of decimal digits alone gives; none for any other text (a sign, a
    /// space, a fraction) or a number past the largest 64-bit one.
    static std::optional<std::uint64_t> parseWholeNumber(const std::string& text);

    /// The whole number from `least` to `most` that the flag's text gives. Throws
    /// ToolArgumentError otherwise: "--seed needs a whole number from 0 to 9, not "-1"", with
    /// the other values the flag takes before the number ("ring, x or").
    static std::uint64_t wholeNumber(const std::string& flag, const std::string& text, std::uint64_t least,
                                     std::uint64_t most, const std::string& alternatives = {});

    /// The same for a flag that takes a number of type T (by default from 0 to T's largest).
    template <typename T>
    static T wholeNumber(const std::string& flag, const std::string& text, T least = 0,
                         T most = std::numeric_limits<T>::max(), const std::string& alternatives = {})
    {
        static_assert(std::numeric_limits<T>::is_integer);
        return static_cast<T>(wholeNumber(flag, text, static_cast<std::uint64_t>(least),
                                          static_cast<std::uint64_t>(most), alternatives));
    }

    /// Adds to `command` the flag (a name such as "--seed") or argument (a name such as "WIDTH")
    /// whose value is read as above into `target`, which must outlive the parser.
    template <typename T>
    static CLI::Option* addWholeNumber(CLI::App& command, const std::string& name, T& target,
                                       const std::string& description, T least = 0,
                                       T most = std::numeric_limits<T>::max())
    {
        return command
            .add_option_function<std::string>(
                name, [name, &target, least, most](const std::string& text) { target = wholeNumber<T>(name, text, least, most); },
                description)
            ->type_name("");
    }
};
