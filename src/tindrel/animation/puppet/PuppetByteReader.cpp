/*
 * Decodes fields one after another by moving _position forward. The length is checked before a
 * field is touched, so a fixed-size read that throws leaves the position where it was.
 */
#include "tindrel/animation/puppet/PuppetByteReader.hpp"

#include <bit>
#include <fmt/format.h>

namespace tindrel::animation::puppet {

void PuppetByteReader::fail(const std::string& what, std::size_t offset) const
{
    throw PuppetFileError(fmt::format("Bad puppet file {} at offset {}: {}", _fileName, offset, what));
}

void PuppetByteReader::need(std::size_t count, const char* what) const
{
    if (bytesAvailable() < count)
        fail(fmt::format("the data ends inside {}", what));
}

std::uint8_t PuppetByteReader::readUnsignedByte()
{
    need(1, "a byte");
    return _bytes[_position++];
}

std::uint16_t PuppetByteReader::readUnsignedShort()
{
    need(2, "a 16-bit number");
    // The first byte is the high one: 0x01 0x2C reads as 300.
    const auto value = static_cast<std::uint16_t>((_bytes[_position] << 8) | _bytes[_position + 1]);
    _position += 2;
    return value;
}

double PuppetByteReader::readFloat()
{
    need(4, "a real number");
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = (bits << 8) | _bytes[_position + i];
    _position += 4;
    return static_cast<double>(std::bit_cast<float>(bits));
}

std::string PuppetByteReader::readText()
{
    // Kept so that the error points at the length field, which has already been consumed when the
    // text turns out too long.
    const std::size_t start = _position;
    const std::uint16_t length = readUnsignedShort();
    if (bytesAvailable() < length)
        fail(fmt::format("a text of {} bytes runs past the end of the data", length), start);
    std::string text(reinterpret_cast<const char*>(_bytes.data() + _position), length);
    _position += length;
    return text;
}

void PuppetByteReader::requireRoomFor(std::size_t count, std::size_t minBytesEach, const std::string& what) const
{
    // Lets a caller reject an impossible count before reading items: 100 items of at least 4 bytes
    // need 400 bytes left.
    if (count * minBytesEach > bytesAvailable())
        fail(fmt::format("{} {} cannot fit in the {} bytes that remain", count, what, bytesAvailable()));
}

} // namespace tindrel::animation::puppet
