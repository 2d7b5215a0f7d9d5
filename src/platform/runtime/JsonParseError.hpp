#pragma once
#include <cstddef>
#include <string>

#include "platform/runtime/Error.hpp"

namespace platform::runtime {

/// JSON text that Value::parse refused. The message is the parser's full text; the position and
/// reason() are what a log line may show of a file whose text must never be shown (a decrypted
/// data file, a settings file with secrets): the reason quotes nothing of the text.
class JsonParseError : public DataError {
public:
    JsonParseError(const std::string& message, std::string reason, std::size_t offset, std::size_t line,
                   std::size_t column)
        : DataError(message), _reason(std::move(reason)), _offset(offset), _line(line), _column(column)
    {
    }

    /// What is wrong, without any of the text ("syntax error while parsing object - unexpected
    /// end of input; expected string literal").
    const std::string& reason() const { return _reason; }
    /// The byte of the text where the fault was found, from 0; its line and column from 1.
    std::size_t offset() const { return _offset; }
    std::size_t line() const { return _line; }
    std::size_t column() const { return _column; }

private:
    std::string _reason;
    std::size_t _offset;
    std::size_t _line;
    std::size_t _column;
};

} // namespace platform::runtime
