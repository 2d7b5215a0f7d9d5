#pragma once
#include <cstdint>
#include <string_view>

namespace platform::runtime {

/// The most bytes the program takes in of one kind of outside text or file (a server's reply,
/// a save, a data file): anything larger is refused at once, by a sentence that names the kind
/// and the size, instead of being read whole. The kinds the game reads are all listed here so
/// that their bounds can be weighed against each other; each is well above anything the game
/// itself writes, ships or is sent. JSON text is bounded tighter than other files: parsed, a
/// byte of it can take some fifty bytes of values (a list of empty objects does), so a JSON
/// bound of a few MB is a few hundred MB of memory at worst.
struct SizeLimit {
    static constexpr std::uint64_t MIB = 1024 * 1024;

    /// The kind with its article, as the refusal names it: "a server reply".
    std::string_view what;
    std::uint64_t maxBytes;

    /// A reply of a web service: the analytics service's answers and the remote store's
    /// "versions.json".
    static const SizeLimit SERVER_REPLY;
    /// The asset cache's catalog of cached files, "cachecat.dat".
    static const SizeLimit CACHE_CATALOG;
    /// A data or layout file of the game's content, as stored and as decrypted.
    static const SizeLimit DATA_FILE;
    /// Any local file the bulk loader reads whole: images, sounds, archives, data files.
    static const SizeLimit ASSET_FILE;
    /// The entry point's JSON settings file with the keys and secrets.
    static const SizeLimit SETTINGS_FILE;
    /// "install.dat": a 16-bit length and at most that many bytes of JSON.
    static const SizeLimit INSTALL_FILE;
    /// A player save or the player's settings save, as written (the save writer's long layout
    /// holds up to 256 MB of text) and as decoded.
    static const SizeLimit SAVE_FILE;
};

inline constexpr SizeLimit SizeLimit::SERVER_REPLY{"a server reply", 4 * MIB};
inline constexpr SizeLimit SizeLimit::CACHE_CATALOG{"a cache catalog", 8 * MIB};
inline constexpr SizeLimit SizeLimit::DATA_FILE{"a data file", 16 * MIB};
inline constexpr SizeLimit SizeLimit::ASSET_FILE{"an asset file", 256 * MIB};
inline constexpr SizeLimit SizeLimit::SETTINGS_FILE{"a settings file", 1 * MIB};
inline constexpr SizeLimit SizeLimit::INSTALL_FILE{"an install file", 2 + 65535};
inline constexpr SizeLimit SizeLimit::SAVE_FILE{"a save file", 256 * MIB + 16};

} // namespace platform::runtime
