/*
 * Keeps the music and sound-effect volumes within range and passes the audible level to the audio
 * manager. Each write stores its field first and then applies it, since the apply step sends what
 * the getters return. The stored volume survives a mute, so lifting the mute brings the old level
 * back.
 */
#include "rivetfall/data/player/GameSettings.hpp"

#include <algorithm>
#include <cmath>

#include "tindrel/core/AudioManager.hpp"

using platform::runtime::Value;
using tindrel::core::AudioManager;

namespace rivetfall::data::player {

namespace {

// std::clamp would let NaN through, because comparisons with it are false.
double limited(double volume) { return std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0); }

} // namespace

void GameSettings::applyMusic() const { AudioManager::instance().setSoundVolume(AudioManager::GROUP_MUSIC, musicVolume()); }
void GameSettings::applySfx() const { AudioManager::instance().setSoundVolume(AudioManager::GROUP_SFX, sfxVolume()); }

void GameSettings::setMusicVolume(double volume)
{
    _musicVolume = limited(volume);
    _musicMute = _musicVolume == 0.0;
    applyMusic();
}

void GameSettings::setMusicMute(bool mute)
{
    _musicMute = mute;
    applyMusic();
}

void GameSettings::setSfxVolume(double volume)
{
    _sfxVolume = limited(volume);
    _sfxMute = _sfxVolume == 0.0;
    applySfx();
}

void GameSettings::setSfxMute(bool mute)
{
    _sfxMute = mute;
    applySfx();
}

Value GameSettings::serialize() const
{
    return Value::map(
        {{"musicVolume", _musicVolume}, {"musicMute", _musicMute}, {"sfxVolume", _sfxVolume}, {"sfxMute", _sfxMute}});
}

void GameSettings::deserialize(const Value& data)
{
    // A missing volume would read as NaN; it keeps the setting instead.
    if (data.get("musicVolume").isNumber())
        setMusicVolume(data.get("musicVolume").toNumber());
    // The flag has to follow the volume, whose setter derives the mute from it: 0.6 with a saved
    // mute of true would otherwise end up unmuted.
    if (data.get("musicMute").isBool())
        setMusicMute(data.get("musicMute").asBool());
    if (data.get("sfxVolume").isNumber())
        setSfxVolume(data.get("sfxVolume").toNumber());
    if (data.get("sfxMute").isBool())
        setSfxMute(data.get("sfxMute").asBool());
}

} // namespace rivetfall::data::player
