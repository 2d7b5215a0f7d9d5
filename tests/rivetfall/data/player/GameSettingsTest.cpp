/*
 * Checks how the settings limit volumes, tie muting to them, pass them on to the sound groups of
 * AudioManager and survive a save. Setters write through to the AudioManager singleton, so the
 * fixture creates it before each test and destroys it afterwards, which keeps group volumes from
 * leaking between tests. The same setting is compared in up to three places: the getters, the
 * serialized record and the group.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/player/GameSettings.hpp"
#include "tindrel/core/AudioManager.hpp"

using platform::runtime::Value;
using rivetfall::data::player::GameSettings;
using tindrel::core::AudioManager;

namespace {

class GameSettingsTest : public testing::Test {
protected:
    void SetUp() override { AudioManager::createInstance(AudioManager::Setup{}); }
    void TearDown() override { AudioManager::destroyInstance(); }

    static double group(const std::string& name) { return AudioManager::instance().getSoundVolume(name); }
};

} // namespace

TEST_F(GameSettingsTest, VolumesAreLimitedToZeroToOneAndZeroMutes)
{
    GameSettings settings;
    settings.setMusicVolume(1.5);
    EXPECT_EQ(settings.musicVolume(), 1.0);
    EXPECT_FALSE(settings.musicMute());
    EXPECT_EQ(group(AudioManager::GROUP_MUSIC), 1.0);
    // A level below 0 ends as 0, and reaching 0 also turns the mute on.
    settings.setMusicVolume(-0.2);
    EXPECT_EQ(settings.serialize().get("musicVolume").toNumber(), 0.0);
    EXPECT_TRUE(settings.musicMute());
}

TEST_F(GameSettingsTest, MutingSendsZeroToTheGroupAndKeepsTheLevel)
{
    GameSettings settings;
    settings.setMusicVolume(0.6);
    settings.setMusicMute(true);
    EXPECT_EQ(group(AudioManager::GROUP_MUSIC), 0.0);
    EXPECT_EQ(settings.musicVolume(), 0.0);
    // The record keeps 0.6 while the getter reads 0.0, so a save made while muted doesn't lose the
    // level.
    EXPECT_EQ(settings.serialize().dump(), R"({"musicVolume":0.6,"musicMute":true,"sfxVolume":0.0,"sfxMute":false})");
    settings.setMusicMute(false);
    EXPECT_EQ(settings.musicVolume(), 0.6);
}

TEST_F(GameSettingsTest, ReadingAppliesTheFourWritesInOrderAndAMissingVolumeKeepsItsSetting)
{
    GameSettings settings;
    settings.deserialize(Value::parse(R"({"musicVolume": 0.6, "musicMute": true, "sfxVolume": 0, "sfxMute": false})"));
    EXPECT_TRUE(settings.musicMute());
    EXPECT_EQ(settings.serialize().get("musicVolume").toNumber(), 0.6);
    // The volume of 0 has already muted the effects, so false here shows that the mute flag is
    // applied after its volume.
    EXPECT_FALSE(settings.sfxMute());
    EXPECT_EQ(settings.sfxVolume(), 0.0);
    EXPECT_EQ(group(AudioManager::GROUP_SFX), 0.0);

    settings.deserialize(Value::parse(R"({"musicMute": false, "sfxVolume": 0.25})"));
    // No music volume was read this time: unmuting brings back the 0.6 held under the mute.
    EXPECT_EQ(settings.musicVolume(), 0.6);
    EXPECT_EQ(group(AudioManager::GROUP_SFX), 0.25);
}
