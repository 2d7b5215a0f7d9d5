#pragma once
#include <stdexcept>
#include <string>

namespace platform::runtime {

/// Base of every error the runtime, the display framework, the engine and the game throw
/// for a programming or data fault. The message is the fixed text of the failure, with the
/// offending name in square brackets where the design says so; tests compare it exactly.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

/// A failure to read outside bytes (a file, a reply) that the caller may handle.
class DataError : public Error {
public:
    using Error::Error;
};

} // namespace platform::runtime
