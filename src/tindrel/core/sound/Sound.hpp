#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/sound/ISoundBackend.hpp"
#include "tindrel/core/sound/SoundTransform.hpp"

namespace tindrel::core::sound {

class SoundChannel;

/// One sound the runtime can play: decoded data held by the sound output. A sound is shared by
/// whoever plays it (the audio manager keeps one per file path for the run) and keeps the sound
/// output alive. Each play is one pass on a new channel.
class Sound : public platform::runtime::Object {
public:
    using ISoundBackend = platform::runtime::sound::ISoundBackend;
    using SoundId = platform::runtime::sound::SoundId;

    /// A sound the output has already decoded under `id`.
    Sound(std::shared_ptr<ISoundBackend> backend, SoundId id, std::string url = "");

    /// Loads the file at url through the output now. A failure does not throw: the sound keeps
    /// the output's reason in loadError() and gives no channel when played.
    static std::shared_ptr<Sound> load(std::shared_ptr<ISoundBackend> backend, const std::string& url);

    /// Decodes a whole file held in memory through the output now (a sound taken from an
    /// archive); a failure is kept in loadError() as for load().
    static std::shared_ptr<Sound> fromBytes(std::shared_ptr<ISoundBackend> backend, const std::string& bytes,
                                            const std::string& url);
    /// fromBytes for many files at once, decoded on up to `threads` threads where the output
    /// can; one sound per file, in order. Each pair is the bytes and the url.
    static std::vector<std::shared_ptr<Sound>>
    fromBytesAll(const std::shared_ptr<ISoundBackend>& backend,
                 const std::vector<std::pair<const std::string*, std::string>>& files, unsigned threads);

    const std::string& url() const { return _url; }
    /// Milliseconds; 0 for a sound that failed to load.
    double length() const;
    const std::optional<std::string>& loadError() const { return _loadError; }

    /// Plays one pass from startMillis with the transform. Returns the pass's channel, or null when
    /// the output gives none (no free channel, or nothing loaded).
    std::shared_ptr<SoundChannel> play(double startMillis = 0, const SoundTransform& transform = {});

private:
    std::shared_ptr<ISoundBackend> _backend;
    SoundId _id = 0; // 0 when the load failed
    std::string _url;
    std::optional<std::string> _loadError;
};

} // namespace tindrel::core::sound
