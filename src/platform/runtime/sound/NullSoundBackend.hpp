#pragma once
#include "platform/runtime/sound/ISoundBackend.hpp"

namespace platform::runtime::sound {

/// The sound output of a run without audio: every file "loads" as an empty sound and no pass
/// ever gets a channel, so nothing plays and nothing ends.
class NullSoundBackend : public ISoundBackend {
public:
    SoundId loadSound(const std::string& path) override;
    SoundId loadSoundFromBytes(const std::string&, const std::string& name) override { return loadSound(name); }
    double soundLength(SoundId) const override { return 0; }
    ChannelId play(SoundId, double, double, double, std::function<void()>) override { return 0; }
    double position(ChannelId) const override { return 0; }
    void setVolume(ChannelId, double, double) override {}
    void stop(ChannelId) override {}
    void pump() override {}

private:
    SoundId _nextSound = 1;
};

} // namespace platform::runtime::sound
