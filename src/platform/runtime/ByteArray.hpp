#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::runtime {

/// A growable byte buffer with a read and write position, the way the runtime hands over a
/// loaded file. Multi-byte numbers are big-endian. Reads past the end throw DataError and
/// leave the position where it was.
class ByteArray {
public:
    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}
    /// The bytes of a text (UTF-8 as given), positioned at 0.
    static ByteArray fromString(std::string_view text);

    const std::vector<std::uint8_t>& bytes() const { return _bytes; }
    std::size_t length() const { return _bytes.size(); }
    std::size_t position() const { return _position; }
    /// Positions beyond the end are clamped to the end.
    void setPosition(std::size_t position);
    std::size_t bytesAvailable() const { return _bytes.size() - _position; }

    std::uint16_t readUnsignedShort();
    /// The next count bytes.
    std::vector<std::uint8_t> readBytes(std::size_t count);
    /// The next count bytes as text (taken as UTF-8, unchecked).
    std::string readUTFBytes(std::size_t count);

    /// Writes at the position, overwriting or extending the buffer, and moves the position on.
    void writeUnsignedShort(std::uint16_t value);
    void writeBytes(std::span<const std::uint8_t> bytes);
    void writeUTFBytes(std::string_view text);

    /// The whole buffer as text, whatever the position.
    std::string toString() const;

private:
    void need(std::size_t count) const;

    std::vector<std::uint8_t> _bytes;
    std::size_t _position = 0;
};

} // namespace platform::runtime
