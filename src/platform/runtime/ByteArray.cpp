/*
 * Reads and writes share one position. Each read goes through need before touching the buffer and
 * advances only afterwards, and the writers all end in writeBytes, which grows the buffer when
 * required. The position therefore stays between 0 and the buffer's length, which bytesAvailable
 * relies on for its unsigned subtraction.
 */
#include "platform/runtime/ByteArray.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "platform/runtime/Error.hpp"

namespace platform::runtime {

ByteArray ByteArray::fromString(std::string_view text)
{
    return ByteArray(std::vector<std::uint8_t>(text.begin(), text.end()));
}

void ByteArray::setPosition(std::size_t position)
{
    _position = std::min(position, _bytes.size());
}

void ByteArray::need(std::size_t count) const
{
    // Comparing with the remainder, rather than adding count to the position, means a huge count
    // cannot wrap around and pass.
    if (count > bytesAvailable())
        throw DataError(fmt::format("End of data: {} bytes wanted at position {}, {} available.", count, _position,
                                    bytesAvailable()));
}

std::uint16_t ByteArray::readUnsignedShort()
{
    need(2);
    // The first byte is the high one: 0x01 then 0x2C gives 256 + 44 = 300.
    const auto value = static_cast<std::uint16_t>((_bytes[_position] << 8) | _bytes[_position + 1]);
    _position += 2;
    return value;
}

std::vector<std::uint8_t> ByteArray::readBytes(std::size_t count)
{
    need(count);
    const auto first = _bytes.begin() + static_cast<std::ptrdiff_t>(_position);
    std::vector<std::uint8_t> out(first, first + static_cast<std::ptrdiff_t>(count));
    _position += count;
    return out;
}

std::string ByteArray::readUTFBytes(std::size_t count)
{
    const auto raw = readBytes(count);
    return std::string(raw.begin(), raw.end());
}

void ByteArray::writeUnsignedShort(std::uint16_t value)
{
    const std::uint8_t raw[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
    writeBytes(raw);
}

void ByteArray::writeBytes(std::span<const std::uint8_t> bytes)
{
    // Four bytes written at position 3 of a 5-byte buffer replace two and extend it to 7.
    const std::size_t end = _position + bytes.size();
    if (end > _bytes.size())
        _bytes.resize(end);
    std::copy(bytes.begin(), bytes.end(), _bytes.begin() + static_cast<std::ptrdiff_t>(_position));
    _position = end;
}

void ByteArray::writeUTFBytes(std::string_view text)
{
    writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string ByteArray::toString() const
{
    return std::string(_bytes.begin(), _bytes.end());
}

} // namespace platform::runtime
