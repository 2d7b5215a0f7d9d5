#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace rivetfall::data::save {

/// The byte layouts of the save files. A player save is a form flag, a length and the UTF-8
/// text; a text that fits 16 bits keeps the short layout (flag 0 plain or 1 scrambled, 2-byte
/// big-endian length), a longer one takes the long layout, told apart by its flag (2 plain or 3
/// scrambled) and a 4-byte big-endian length. The settings file is a 2-byte length and the text.
/// Bytes after the text are ignored.
class SaveFile {
public:
    static constexpr std::int8_t FLAG_PLAIN = 0;
    static constexpr std::int8_t FLAG_SCRAMBLED = 1;
    static constexpr std::int8_t FLAG_PLAIN_LONG = 2;
    static constexpr std::int8_t FLAG_SCRAMBLED_LONG = 3;
    static constexpr std::size_t MAX_SHORT_LENGTH = 65535;
    /// The long layout's limit, far above any player record; a larger stated length is a broken file.
    static constexpr std::size_t MAX_LONG_LENGTH = 256u * 1024 * 1024;

    struct Contents {
        bool scrambled = false;
        std::string text;
    };

    /// The bytes of a player save holding the text; none when it passes even the long limit.
    static std::optional<std::string> encodeSave(bool scrambled, const std::string& text);
    /// The text of a player save, or none when the bytes end before the text does.
    static std::optional<Contents> decodeSave(const std::string& bytes);
    /// The bytes of the settings file; none when the text passes MAX_SHORT_LENGTH.
    static std::optional<std::string> encodeSettings(const std::string& text);
    static std::optional<std::string> decodeSettings(const std::string& bytes);
};

} // namespace rivetfall::data::save
