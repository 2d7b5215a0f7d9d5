#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::runtime::sound {

/// A loaded sound inside a backend; 0 is no sound.
using SoundId = std::uint64_t;
/// One pass of a sound on one output channel; never reused, so a stale id is harmless. 0 is none.
using ChannelId = std::uint64_t;

/// The runtime's sound output: decoded sounds played once per call on mixer channels, each pass
/// from a start position in milliseconds, with the pass's position, volume and pan, and a notice
/// when a pass reaches the end of its sound. Every member is called on the main thread; end
/// notices are collected from wherever the output reports them and handed over by pump(), which
/// the runtime's main loop calls once per pass. Repeating is the caller's business: a pass plays
/// its sound once.
class ISoundBackend {
public:
    virtual ~ISoundBackend() = default;

    /// Reads and decodes a sound file. Throws platform::runtime::DataError with the reason when it
    /// cannot. The backend keeps the sound until it is destroyed.
    virtual SoundId loadSound(const std::string& path) = 0;
    /// Decodes a whole sound file held in memory; `name` is for error texts. Throws
    /// platform::runtime::DataError with the reason when it cannot; an output that decodes only
    /// files always cannot.
    virtual SoundId loadSoundFromBytes(const std::string& bytes, const std::string& name);

    /// One file of loadSoundsFromBytes: the bytes (kept alive by the caller during the call) and
    /// the name for error texts.
    struct BytesFile {
        const std::string* bytes = nullptr;
        std::string name;
    };
    /// One result of loadSoundsFromBytes: the sound, or 0 and the reason it could not be decoded.
    struct BytesLoad {
        SoundId id = 0;
        std::string error;
    };
    /// Decodes many sound files held in memory, each as loadSoundFromBytes would, on up to
    /// `threads` threads where the output can decode off the main thread; one result per file,
    /// in order. The sounds are the same as one loadSoundFromBytes each would give.
    virtual std::vector<BytesLoad> loadSoundsFromBytes(const std::vector<BytesFile>& files, unsigned threads);
    /// The length of a loaded sound in milliseconds (0 for an unknown id).
    virtual double soundLength(SoundId sound) const = 0;

    /// Starts one pass of a loaded sound at startMillis (limited to 0 and the length), with a volume
    /// of 0 to 1 and a pan of -1 (left) to 1 (right). onEnd is called from a later pump() once the
    /// pass has reached the end of the sound; it is never called for a pass that was stopped.
    /// Returns 0, and keeps nothing, when the sound is unknown or no channel is free.
    virtual ChannelId play(SoundId sound, double startMillis, double volume, double pan,
                           std::function<void()> onEnd) = 0;
    /// Where in its sound the pass is now, in milliseconds (0 for an unknown or finished pass).
    virtual double position(ChannelId channel) const = 0;
    /// Changes a running pass's volume and pan; nothing for an unknown or finished pass.
    virtual void setVolume(ChannelId channel, double volume, double pan) = 0;
    /// Stops a pass and forgets it; its end notice is dropped. Nothing for an unknown pass.
    virtual void stop(ChannelId channel) = 0;
    /// Calls the end notices of the passes that ended since the last call, in the order the
    /// passes were started, each inside the uncaught-error boundary. A pass started by one of
    /// those calls is reported by a later pump().
    virtual void pump() = 0;
};

} // namespace platform::runtime::sound
