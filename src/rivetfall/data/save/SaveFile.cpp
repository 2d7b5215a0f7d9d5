/*
 * Turns save texts into length-prefixed bytes and back. Both kinds of file share the helpers
 * below; a player save puts a flag byte first, which tells the reader how wide the length is.
 * Failures come back as an empty optional, without an exception.
 */
#include "rivetfall/data/save/SaveFile.hpp"

namespace rivetfall::data::save {

namespace {

// Highest byte first: 300 in two bytes is 0x01 0x2C.
void appendBigEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

std::optional<std::uint32_t> readBigEndian(const std::string& bytes, std::size_t offset, int count)
{
    if (bytes.size() < offset + static_cast<std::size_t>(count))
        return std::nullopt;
    std::uint32_t value = 0;
    // The unsigned cast matters where char is signed: a byte of 0xFF would otherwise extend to all
    // ones and spoil the higher bytes.
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return value;
}

std::optional<std::string> readText(const std::string& bytes, std::size_t offset, int lengthBytes)
{
    const auto length = readBigEndian(bytes, offset, lengthBytes);
    const std::size_t start = offset + static_cast<std::size_t>(lengthBytes);
    // Once the length has been read, start is no greater than the size, so the subtraction cannot
    // wrap; adding the stated length to start could, with a narrow size_t.
    if (!length || bytes.size() - start < *length)
        return std::nullopt;
    return bytes.substr(start, *length);
}

} // namespace

std::optional<std::string> SaveFile::encodeSave(bool scrambled, const std::string& text)
{
    std::string bytes;
    // A text of 65535 bytes is the last to take the short form; 65536 takes the long one.
    if (text.size() <= MAX_SHORT_LENGTH) {
        bytes += static_cast<char>(scrambled ? FLAG_SCRAMBLED : FLAG_PLAIN);
        appendBigEndian(bytes, static_cast<std::uint32_t>(text.size()), 2);
    } else if (text.size() <= MAX_LONG_LENGTH) {
        bytes += static_cast<char>(scrambled ? FLAG_SCRAMBLED_LONG : FLAG_PLAIN_LONG);
        appendBigEndian(bytes, static_cast<std::uint32_t>(text.size()), 4);
    } else {
        return std::nullopt;
    }
    bytes += text;
    return bytes;
}

std::optional<SaveFile::Contents> SaveFile::decodeSave(const std::string& bytes)
{
    if (bytes.empty())
        return std::nullopt;
    const auto flag = static_cast<std::int8_t>(bytes[0]);
    // Any flag other than the two long ones is read with a 2-byte length.
    const bool isLong = flag == FLAG_PLAIN_LONG || flag == FLAG_SCRAMBLED_LONG;
    auto text = readText(bytes, 1, isLong ? 4 : 2);
    if (!text || (isLong && text->size() > MAX_LONG_LENGTH))
        return std::nullopt;
    return Contents{flag == FLAG_SCRAMBLED || flag == FLAG_SCRAMBLED_LONG, std::move(*text)};
}

std::optional<std::string> SaveFile::encodeSettings(const std::string& text)
{
    if (text.size() > MAX_SHORT_LENGTH)
        return std::nullopt;
    std::string bytes;
    appendBigEndian(bytes, static_cast<std::uint32_t>(text.size()), 2);
    return bytes + text;
}

std::optional<std::string> SaveFile::decodeSettings(const std::string& bytes)
{
    return readText(bytes, 0, 2);
}

} // namespace rivetfall::data::save
