#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/ByteArray.hpp"

namespace tindrel::data::encryption {

/// The codec of encrypted data files: a 16-bit big-endian length (20), the Base64 form of
/// ENCRYPTION_SIGNATURE, then the body. The body is the envelope (an 8-byte random IV and the
/// Blowfish-CBC cipher text of the PKCS#5-padded plain bytes, keyed by the key text's UTF-8
/// bytes), raw-DEFLATE compressed when asked. Static members only; nothing is kept between
/// calls, and the key never appears in a message.
///
/// Every failure is a platform::runtime::DataError with one of the texts below; no partial
/// result is ever returned.
class TindrelEncryption {
public:
    static inline const std::string ENCRYPTION_SIGNATURE = "#TNDRLENCRYPTED";
    /// Largest plain or inflated size accepted, a guard against inflation bombs in damaged files.
    static constexpr std::size_t MAX_DATA_SIZE = std::size_t{64} * 1024 * 1024;

    /// Longest key in bytes (Blowfish's limit); the shortest is 1.
    static constexpr std::size_t MAX_KEY_LENGTH = 56;

    static inline const std::string ERROR_KEY_LENGTH = "The data-file key must be 1 to 56 bytes long.";
    static inline const std::string ERROR_INFLATE = "The encrypted data file does not inflate.";
    static inline const std::string ERROR_TOO_LARGE = "The data file is larger than 64 MiB.";
    static inline const std::string ERROR_DEFLATE = "The data could not be compressed.";
    static inline const std::string ERROR_NO_IV = "The encrypted data file is too short to hold its IV.";
    static inline const std::string ERROR_BLOCKS =
        "The encrypted data file's cipher text is not a whole number of 8-byte blocks.";
    static inline const std::string ERROR_PADDING =
        "The encrypted data file has invalid padding (wrong key, wrong compression setting or damaged file).";
    static inline const std::string ERROR_RANDOM = "No random bytes available for the IV.";

    /// The marker's Base64 form, as it stands in a file (20 ASCII characters).
    static const std::string& signatureBase64();

    /// Whether the marker stands at the read position. The position is unchanged afterwards,
    /// whatever the result. Throws DataError (end of data) when fewer than 2 bytes are left, or
    /// when the length field reads 20 and fewer than 20 bytes follow it.
    static bool checkForSignature(platform::runtime::ByteArray& bytes);

    /// The plain bytes of the input from its read position to its end, positioned at 0; none
    /// when hasSignature is set and the marker is missing. The input's position is unchanged.
    static std::optional<platform::runtime::ByteArray> decryptBytes(platform::runtime::ByteArray& bytes,
                                                                    std::string_view key, bool hasSignature = true,
                                                                    bool isCompressed = true);

    /// Where the IV of a protected form comes from: fresh random bytes, or (for build outputs
    /// that must come out the same on every build) the HMAC-SHA256 of the plain bytes under the
    /// key, which gives equal files equal forms and reveals nothing else.
    enum class Iv { Random, FromContent };

    /// The protected form of the input from its read position to its end, positioned at 0.
    /// The input's position is unchanged.
    static platform::runtime::ByteArray encryptBytes(platform::runtime::ByteArray& bytes, std::string_view key,
                                                     bool addSignature = true, bool compress = true,
                                                     Iv iv = Iv::Random);
};

} // namespace tindrel::data::encryption
