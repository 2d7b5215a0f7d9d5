#pragma once
#include <memory>
#include <string>

#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/sound/ISoundBackend.hpp"
#include "tindrel/core/sound/SoundTransform.hpp"

namespace tindrel::core::sound {

/// One pass of a sound on the sound output. It sends SOUND_COMPLETE on itself when the pass
/// reaches the end of the sound, never after stop(). Whoever played it holds it; the output only
/// watches it weakly, and dropping the last reference stops the pass.
class SoundChannel : public platform::display::EventDispatcher {
public:
    using ISoundBackend = platform::runtime::sound::ISoundBackend;

    /// The runtime's name for the end of a pass, sent on the channel itself.
    static inline const std::string SOUND_COMPLETE = "soundComplete";

    /// Made by Sound::play; the channel is not playing until start().
    SoundChannel(std::shared_ptr<ISoundBackend> backend, const SoundTransform& transform);
    ~SoundChannel() override;

    /// Begins the pass; false when the output gives no channel. Called once, by Sound::play.
    bool start(platform::runtime::sound::SoundId sound, double startMillis);

    /// Milliseconds into the sound: the running position, the end once the pass is complete, or
    /// where it was stopped.
    double position() const;
    const SoundTransform& soundTransform() const { return _transform; }
    /// Applies the volume and pan to the running pass.
    void setSoundTransform(const SoundTransform& transform);
    /// Stops the pass; no SOUND_COMPLETE follows. Stopping twice does nothing.
    void stop();

private:
    void onPassEnd();

    std::shared_ptr<ISoundBackend> _backend;
    SoundTransform _transform;
    platform::runtime::sound::ChannelId _id = 0; // 0 once the pass is over
    platform::runtime::sound::SoundId _sound = 0;
    double _endPosition = 0; // position() once the pass is over
};

} // namespace tindrel::core::sound
