#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/sound/ISoundBackend.hpp"

struct Mix_Chunk;

namespace platform::runtime::sound {

/// The sound output over SDL2_mixer. Every sound is decoded whole into a mixer chunk when it is
/// loaded (music included); a pass that starts inside its sound plays a second chunk that points
/// into the first one's samples. The mixer reports no positions, so a pass's position is its
/// start plus the time read from the clock since it began. The mixer calls its finished hook on
/// the audio thread (or inside a halt); the hook only counts finishes per mixer channel in
/// atomics, and pump() turns the counts into end notices on the main thread.
///
/// One instance at a time: it opens and closes the audio device and owns every chunk it made.
/// It must be destroyed before SDL itself is shut down.
class SdlMixerSoundBackend : public ISoundBackend {
public:
    static constexpr int FREQUENCY = 44100;
    static constexpr int OUTPUT_CHANNELS = 2;
    static constexpr int MIXER_CHANNELS = 32;
    /// Frames per output buffer: on a sound device, and on SDL's dummy driver (no device, so
    /// nothing to gain from a long buffer, and closing waits up to three buffers' time).
    static constexpr int BUFFER_FRAMES = 1024;
    static constexpr int DUMMY_BUFFER_FRAMES = 128;

    /// Opens the audio device. The clock measures positions and must outlive the backend; without
    /// one the backend uses its own steady clock. Throws Error when the device cannot be opened
    /// or another instance exists.
    explicit SdlMixerSoundBackend(const Clock* clock = nullptr);
    ~SdlMixerSoundBackend() override;
    SdlMixerSoundBackend(const SdlMixerSoundBackend&) = delete;
    SdlMixerSoundBackend& operator=(const SdlMixerSoundBackend&) = delete;

    SoundId loadSound(const std::string& path) override;
    SoundId loadSoundFromBytes(const std::string& bytes, const std::string& name) override;
    /// Plain MP3 streams at the output's rate (no tags, which the mixer's own reader strips) are
    /// decoded on the threads with the library and the steps the mixer itself uses, into the
    /// same samples; every other file is loaded on the calling thread as loadSoundFromBytes does.
    std::vector<BytesLoad> loadSoundsFromBytes(const std::vector<BytesFile>& files, unsigned threads) override;
    double soundLength(SoundId sound) const override;
    ChannelId play(SoundId sound, double startMillis, double volume, double pan,
                   std::function<void()> onEnd) override;
    double position(ChannelId channel) const override;
    void setVolume(ChannelId channel, double volume, double pan) override;
    void stop(ChannelId channel) override;
    void pump() override;

    /// The decoded samples of a loaded sound in the output's format (empty for an unknown id).
    std::string_view samples(SoundId sound) const;

    /// Passes started and neither stopped nor reported as ended yet.
    std::size_t activeChannels() const { return _passes.size(); }

private:
    struct Pass {
        int mixerChannel = -1; // -1: started at the very end, ends at the next pump
        std::uint64_t finishesAtStart = 0; // the channel's finish count when the pass began
        Mix_Chunk* offsetChunk = nullptr; // owned; points into the sound's chunk
        SoundId sound = 0;
        double startMillis = 0;
        std::int64_t startedAt = 0; // clock time when the pass began
        std::function<void()> onEnd;
    };

    static void onChannelFinished(int mixerChannel);
    bool hasEnded(const Pass& pass) const;
    void release(Pass& pass);
    void applyVolume(int mixerChannel, double volume, double pan);
    SoundId keep(Mix_Chunk* chunk);
    double millisPerByte() const;

    std::unique_ptr<Clock> _ownClock;
    const Clock* _clock;
    int _frequency = FREQUENCY;
    std::uint16_t _format = 0;
    int _channels = OUTPUT_CHANNELS;
    int _bufferFrames = BUFFER_FRAMES;
    int _frameBytes = 4;
    std::map<SoundId, Mix_Chunk*> _sounds; // owned
    std::map<ChannelId, Pass> _passes; // ordered by id, so by start
    SoundId _nextSound = 1;
    ChannelId _nextChannel = 1;
    std::unique_ptr<std::atomic<std::uint64_t>[]> _finishCounts; // one per mixer channel
    std::vector<bool> _channelBusy; // a pass of ours holds the mixer channel
};

} // namespace platform::runtime::sound
