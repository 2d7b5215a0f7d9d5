#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/runtime/Error.hpp"

namespace tindrel::animation::puppet {

/// A puppet file that cannot be read: its text names the file and the offset of the fault.
class PuppetFileError : public platform::runtime::DataError {
public:
    using DataError::DataError;
};

/// Reads the big-endian fields of the puppet formats from bytes it does not own (they must
/// outlive the reader). Every read is bounds-checked: data that ends inside a field, or a count
/// that promises more than the remaining bytes can hold, throws PuppetFileError with the text
/// "Bad puppet file NAME at offset N: WHAT".
class PuppetByteReader {
public:
    PuppetByteReader(std::string fileName, std::span<const std::uint8_t> bytes)
        : _fileName(std::move(fileName)), _bytes(bytes)
    {
    }

    const std::string& fileName() const { return _fileName; }
    std::size_t position() const { return _position; }
    /// Positions beyond the end are clamped to the end.
    void setPosition(std::size_t position) { _position = position < _bytes.size() ? position : _bytes.size(); }
    std::size_t bytesAvailable() const { return _bytes.size() - _position; }

    std::uint8_t readUnsignedByte();
    std::uint16_t readUnsignedShort();
    /// An IEEE single widened to a double.
    double readFloat();
    /// Any byte but 0 is true.
    bool readBoolean() { return readUnsignedByte() != 0; }
    /// A u16 byte count and that many bytes of UTF-8.
    std::string readText();

    /// Throws when `count` items of at least `minBytesEach` bytes cannot fit in what remains.
    void requireRoomFor(std::size_t count, std::size_t minBytesEach, const std::string& what) const;
    [[noreturn]] void fail(const std::string& what) const { fail(what, _position); }
    [[noreturn]] void fail(const std::string& what, std::size_t offset) const;

private:
    void need(std::size_t count, const char* what) const;

    std::string _fileName;
    std::span<const std::uint8_t> _bytes;
    std::size_t _position = 0;
};

} // namespace tindrel::animation::puppet
