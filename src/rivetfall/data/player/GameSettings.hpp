#pragma once
#include "platform/runtime/Value.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::data::player {

/// The player's audio settings: music and sound-effect volumes from 0 to 1 with a mute flag
/// each. Every write sends the effective volume (0 while muted) to the sound group at once.
class GameSettings : public tindrel::data::serialization::ISerializable {
public:
    /// The effective music volume.
    double musicVolume() const { return _musicMute ? 0.0 : _musicVolume; }
    /// Stores the volume limited to 0 to 1 and mutes the music exactly when it is 0.
    void setMusicVolume(double volume);
    bool musicMute() const { return _musicMute; }
    void setMusicMute(bool mute);
    double sfxVolume() const { return _sfxMute ? 0.0 : _sfxVolume; }
    void setSfxVolume(double volume);
    bool sfxMute() const { return _sfxMute; }
    void setSfxMute(bool mute);

    /// The stored volumes (kept while muted) and the flags.
    platform::runtime::Value serialize() const override;
    /// "musicVolume", "musicMute", "sfxVolume", "sfxMute" through the four writes, in that order;
    /// a member that is missing or of the wrong kind leaves its setting as it is.
    void deserialize(const platform::runtime::Value& data) override;

private:
    void applyMusic() const;
    void applySfx() const;

    double _musicVolume = 0.0;
    double _sfxVolume = 0.0;
    bool _musicMute = false;
    bool _sfxMute = false;
};

} // namespace rivetfall::data::player
