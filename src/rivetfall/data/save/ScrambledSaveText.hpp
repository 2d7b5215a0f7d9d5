#pragma once
#include <cstddef>
#include <optional>
#include <random>
#include <string>

namespace rivetfall::data::save {

/// The scrambled form of the player's save text: a header of 66 pairs that carries a fresh
/// random pad under the key's digest, the SHA-256 digest of the plain text, and the text itself
/// as pairs of alphabet characters shifted by the pad. A character is one UTF-16 unit of the
/// text; any change of the stored form makes it fail the digest.
class ScrambledSaveText {
public:
    /// The 66 characters that may appear in a scrambled text, in the program's own order.
    static const std::string ALPHABET;
    static constexpr std::size_t PAD_LENGTH = 66;
    static constexpr std::size_t HEADER_LENGTH = 2 * PAD_LENGTH;
    static constexpr std::size_t DIGEST_LENGTH = 64;
    static constexpr std::size_t BODY_START = HEADER_LENGTH + DIGEST_LENGTH;
    /// The highest value a pair carries (66 x 66 - 1).
    static constexpr unsigned MAX_PAIR_VALUE = 66 * 66 - 1;
    static inline const std::string UNSCRAMBLEABLE = "The save text holds a character that cannot be scrambled.";

    /// The scrambled form of a UTF-8 text, with a pad drawn from random. Throws DataError
    /// UNSCRAMBLEABLE for invalid UTF-8 or a character whose code plus its pad character's code
    /// would pass MAX_PAIR_VALUE (the save writer gives ASCII text, which always fits).
    static std::string encrypt(const std::string& text, const std::string& key, std::mt19937& random);
    /// The plain UTF-8 text, or none when the scrambled text does not unscramble to a text whose
    /// digest matches (a character outside the alphabet, a wrong length, another key).
    static std::optional<std::string> decrypt(const std::string& scrambled, const std::string& key);
    /// The lower-case hexadecimal SHA-256 of the text's bytes.
    static std::string computeHash(const std::string& text);
};

} // namespace rivetfall::data::save
