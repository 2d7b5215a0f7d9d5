#pragma once
#include <functional>
#include <memory>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/sound/ISoundBackend.hpp"

namespace platform::runtime::sound {

/// The sound output of a run that opens its real output only when the first sound is loaded
/// (the game loads a sound to play it), so a run that plays nothing never opens an audio device
/// and never waits for one to close. Before that every member is the silent one: no sound is
/// known yet. Where the real output cannot be opened, the error goes to the unavailable handler
/// once and the run goes on silent. It owns the output it opened.
class LazySoundBackend : public ISoundBackend {
public:
    /// Opens the real output; throws Error when it cannot.
    using Opener = std::function<std::unique_ptr<ISoundBackend>()>;
    using UnavailableHandler = std::function<void(const Error&)>;

    explicit LazySoundBackend(Opener open, UnavailableHandler onUnavailable = {});

    /// Whether an output (the real one or, after a failure, the silent one) has been chosen.
    bool isOpen() const { return static_cast<bool>(_output); }

    SoundId loadSound(const std::string& path) override;
    SoundId loadSoundFromBytes(const std::string& bytes, const std::string& name) override;
    std::vector<BytesLoad> loadSoundsFromBytes(const std::vector<BytesFile>& files, unsigned threads) override;
    double soundLength(SoundId sound) const override;
    ChannelId play(SoundId sound, double startMillis, double volume, double pan,
                   std::function<void()> onEnd) override;
    double position(ChannelId channel) const override;
    void setVolume(ChannelId channel, double volume, double pan) override;
    void stop(ChannelId channel) override;
    void pump() override;

private:
    ISoundBackend& output();

    Opener _open;
    UnavailableHandler _onUnavailable;
    std::unique_ptr<ISoundBackend> _output;
};

} // namespace platform::runtime::sound
