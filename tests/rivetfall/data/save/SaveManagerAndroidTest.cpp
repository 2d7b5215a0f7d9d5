#include "rivetfall/data/save/SaveManagerAndroid.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"
#include "rivetfall/data/save/SaveFile.hpp"
#include "support/Sanitizers.hpp"
#include "rivetfall/data/save/ScrambledSaveText.hpp"

namespace {

using platform::runtime::Value;
using rivetfall::data::save::SaveFile;
using rivetfall::data::save::SaveManagerAndroid;
using rivetfall::data::save::ScrambledSaveText;
using ::testing::ElementsAre;

/// The device manager whose writes of one file fail on demand.
class FailingSaveManager : public SaveManagerAndroid {
public:
    using SaveManagerAndroid::SaveManagerAndroid;
    std::string failing;

protected:
    bool writeFile(const std::string& name, const std::string& bytes) override
    {
        return name != failing && SaveManagerAndroid::writeFile(name, bytes);
    }
};

class SaveManagerAndroidTest : public rivetfall::testing::SaveTest {
protected:
    /// A plain save file holding an envelope of the given format with that many bot bucks.
    static std::string plainSave(int botBucks, int format = 2)
    {
        return *SaveFile::encodeSave(false, R"({"saveFormatVersion": )" + std::to_string(format) +
                                                R"(, "playerData": {"botBucks": )" + std::to_string(botBucks) + "}}");
    }

    /// The bot bucks of the save that a fresh record loads from the folder.
    int loadedBotBucks()
    {
        freshPlayer();
        SaveManagerAndroid manager(settings, folder.string());
        manager.loadPlayerData();
        return player->botBucks();
    }
};

TEST_F(SaveManagerAndroidTest, TheFirstSaveMakesOnlySaveDatAndTheSecondKeepsTheFirstAsBackup)
{
    SaveManagerAndroid manager(settings, folder.string());
    listen(manager);
    player->setBotBucks(10);
    EXPECT_TRUE(manager.savePlayerData());
    EXPECT_THAT(files(), ElementsAre("save.dat"));
    const std::string first = bytesOf("save.dat");
    EXPECT_EQ(first[0], 1);

    player->setBotBucks(20);
    EXPECT_TRUE(manager.savePlayerData());
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
    EXPECT_EQ(bytesOf("save_bck.dat"), first);
    player->setBotBucks(30);
    manager.savePlayerData();
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVED", "PLAYER_DATA_SAVED", "PLAYER_DATA_SAVED"));
    EXPECT_EQ(loadedBotBucks(), 30);
}

TEST_F(SaveManagerAndroidTest, TheSavedFileHoldsTheScrambledEnvelopeInTheShortLayout)
{
    SaveManagerAndroid manager(settings, folder.string());
    player->setBotBucks(7);
    manager.savePlayerData();
    const std::string bytes = bytesOf("save.dat");
    const std::size_t length = static_cast<unsigned char>(bytes[1]) * 256u + static_cast<unsigned char>(bytes[2]);
    ASSERT_EQ(bytes.size(), 3 + length);
    const auto text = ScrambledSaveText::decrypt(bytes.substr(3), KEY);
    ASSERT_TRUE(text);
    const Value envelope = Value::parse(*text);
    EXPECT_EQ(envelope.get("saveFormatVersion"), Value(2));
    EXPECT_EQ(envelope.get("timestamp"), Value(now));
    EXPECT_EQ(envelope.get("playerData").get("botBucks"), Value(7));
}

TEST_F(SaveManagerAndroidTest, InDebugModeThePlayerIsSavedPlainAndAPlainSaveLoadsInAReleaseBuild)
{
    properties.debugMode = true;
    {
        SaveManagerAndroid manager(settings, folder.string());
        player->setBotBucks(12);
        manager.savePlayerData();
    }
    const std::string bytes = bytesOf("save.dat");
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(Value::parse(bytes.substr(3)).get("playerData").get("botBucks"), Value(12));
    properties.debugMode = false;
    EXPECT_EQ(loadedBotBucks(), 12);
}

TEST_F(SaveManagerAndroidTest, WithoutADataFileKeyThePlayerIsSavedPlainWithAWarningAndHalfWrittenFilesAreCleared)
{
    properties.encryptedDataFileKey.reset();
    {
        SaveManagerAndroid manager(settings, folder.string());
        player->setBotBucks(8);
        manager.savePlayerData();
    }
    EXPECT_EQ(bytesOf("save.dat")[0], 0);
    EXPECT_EQ(count("No data-file key is set: the player is saved as plain text."), 1);
    writeBytes("save.dat.part", "cut off");
    writeBytes("settings.dat.part", "cut off");
    EXPECT_EQ(loadedBotBucks(), 8);
    SaveManagerAndroid(settings, folder.string()).loadSettings();
    EXPECT_THAT(files(), ElementsAre("save.dat"));
}

TEST_F(SaveManagerAndroidTest, ALeftoverTemporaryFileRotatesThePairBackBeforeAnythingIsRead)
{
    writeBytes("save.dat", plainSave(3));
    writeBytes("save_bck.dat", plainSave(2));
    writeBytes("save_tmp.dat", plainSave(1));
    EXPECT_EQ(loadedBotBucks(), 2);
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
    EXPECT_EQ(bytesOf("save.dat"), plainSave(2));
    EXPECT_EQ(bytesOf("save_bck.dat"), plainSave(1));

    std::filesystem::remove(folder / "save_bck.dat");
    writeBytes("save_tmp.dat", plainSave(5));
    EXPECT_EQ(loadedBotBucks(), 5);
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
    EXPECT_EQ(bytesOf("save_bck.dat"), plainSave(5));
}

TEST_F(SaveManagerAndroidTest, OneChangedBodyCharacterLoadsTheBackupWhichReplacesSaveDat)
{
    SaveManagerAndroid manager(settings, folder.string());
    player->setBotBucks(1);
    manager.savePlayerData();
    player->setBotBucks(2);
    manager.savePlayerData();
    std::string bytes = bytesOf("save.dat");
    const std::size_t position = 3 + 196 + 10;
    bytes[position] = ScrambledSaveText::ALPHABET[(ScrambledSaveText::ALPHABET.find(bytes[position]) + 1) % 66];
    writeBytes("save.dat", bytes);
    const std::string backup = bytesOf("save_bck.dat");

    EXPECT_EQ(loadedBotBucks(), 1);
    EXPECT_THAT(files(), ElementsAre("save.dat"));
    EXPECT_EQ(bytesOf("save.dat"), backup);
}

TEST_F(SaveManagerAndroidTest, WithBothFilesUnreadableTheLoadReportsNoPlayerAndLeavesThem)
{
    SaveManagerAndroid manager(settings, folder.string());
    listen(manager);
    writeBytes("save.dat", std::string("\x01", 1));
    writeBytes("save_bck.dat", std::string("\x00\x00\x03{x}", 6));
    manager.loadPlayerData();
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_LOADED false"));
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
}

TEST_F(SaveManagerAndroidTest, AReadableSaveOfFormatOneGivesNoPlayerWithoutTryingTheBackup)
{
    SaveManagerAndroid manager(settings, folder.string());
    listen(manager);
    writeBytes("save.dat", plainSave(4, 1));
    writeBytes("save_bck.dat", plainSave(9));
    manager.loadPlayerData();
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_LOADED false"));
    EXPECT_EQ(player->botBucks(), 0);
    EXPECT_EQ(bytesOf("save.dat"), plainSave(4, 1));
    EXPECT_EQ(bytesOf("save_bck.dat"), plainSave(9));
}

TEST_F(SaveManagerAndroidTest, APlayerTooLargeForTheShortLayoutIsSavedInTheLongFormAndComesBack)
{
    SaveManagerAndroid manager(settings, folder.string());
    player->addRobot("Zed", bolt);
    player->setActiveRobot(0);
    for (int i = 0; i < 800; ++i)
        player->addNewEquipment(i % 2 ? sword : helm)->curDurability = i;
    const std::string saved = player->serialize().dump();
    ASSERT_GT(saved.size(), 32669u);
    EXPECT_TRUE(manager.savePlayerData());
    EXPECT_EQ(bytesOf("save.dat")[0], 3);

    freshPlayer();
    SaveManagerAndroid reader(settings, folder.string());
    reader.loadPlayerData();
    EXPECT_EQ(player->serialize().dump(), saved);
}

TEST_F(SaveManagerAndroidTest, AFailedWriteLeavesTheFilesAsTheyWereKeepsTheMarkAndIsRetried)
{
    FailingSaveManager manager(settings, folder.string());
    listen(manager);
    manager.failing = "save.dat";
    player->setBotBucks(1);
    EXPECT_FALSE(manager.savePlayerData());
    EXPECT_TRUE(files().empty());

    manager.failing.clear();
    manager.savePlayerData();
    player->setBotBucks(2);
    manager.savePlayerData();
    const std::string save = bytesOf("save.dat");
    const std::string backup = bytesOf("save_bck.dat");

    manager.failing = "save.dat";
    manager.update(0);
    player->setBotBucks(3);
    manager.flagPlayerDataForSave();
    now += 1000;
    manager.update(0);
    EXPECT_TRUE(manager.isPlayerDataDirty());
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
    EXPECT_EQ(bytesOf("save.dat"), save);
    EXPECT_EQ(bytesOf("save_bck.dat"), backup);

    manager.failing.clear();
    now += 1000;
    manager.update(0);
    EXPECT_FALSE(manager.isPlayerDataDirty());
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVE_FAILED", "PLAYER_DATA_SAVED", "PLAYER_DATA_SAVED",
                                   "PLAYER_DATA_SAVE_FAILED", "PLAYER_DATA_SAVED"));
    EXPECT_EQ(loadedBotBucks(), 3);
}

TEST_F(SaveManagerAndroidTest, SettingsAreWrittenAsPlainJsonAndAFailedWriteKeepsTheOldFile)
{
    FailingSaveManager manager(settings, folder.string());
    listen(manager);
    settings.setMusicVolume(0.5);
    EXPECT_TRUE(manager.saveSettings());
    const std::string bytes = bytesOf("settings.dat");
    EXPECT_EQ(bytes.size(), 2u + (static_cast<unsigned char>(bytes[0]) * 256u + static_cast<unsigned char>(bytes[1])));
    EXPECT_EQ(Value::parse(bytes.substr(2)).get("saveFormatVersion"), Value(2));

    manager.failing = "settings.dat";
    settings.setMusicVolume(0.9);
    EXPECT_FALSE(manager.saveSettings());
    EXPECT_TRUE(manager.isSettingsDirty());
    EXPECT_EQ(bytesOf("settings.dat"), bytes);
    EXPECT_THAT(files(), ElementsAre("settings.dat"));

    manager.loadSettings();
    EXPECT_DOUBLE_EQ(settings.musicVolume(), 0.5);
    std::filesystem::remove(folder / "settings.dat");
    manager.loadSettings();
    EXPECT_DOUBLE_EQ(settings.musicVolume(), 0.6);
    EXPECT_THAT(heard, ElementsAre("SETTINGS_DATA_SAVED", "SETTINGS_DATA_SAVE_FAILED", "SETTINGS_DATA_LOADED",
                                   "SETTINGS_DATA_LOADED"));
}

TEST_F(SaveManagerAndroidTest, ASaveKilledAtAnyMomentLoadsTheLastOrTheOneBeforeTheLastCompletedSave)
{
    std::mt19937 random(27);
    tindrel::utils::Debugger::setSink({});
    tindrel::utils::Debugger::enabled = false;
    int loaded = loadedBotBucks();
    // Forty kills under the sanitizers, where each child starts and saves far slower.
    const int kills = rivetfall::testing::rounds(200, 40);
    for (int round = 0; round < kills; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            SaveManagerAndroid manager(settings, folder.string());
            for (int value = loaded + 1;; ++value) {
                player->setBotBucks(value);
                if (!manager.savePlayerData())
                    ::_exit(1);
                if (::write(pipeEnds[1], &value, sizeof value) != static_cast<ssize_t>(sizeof value))
                    ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        // Wait for one or two completed saves, then let the next save run for a random stretch.
        const int wanted = 1 + static_cast<int>(random() % 2);
        int last = -1;
        for (int done = 0; done < wanted; ++done)
            ASSERT_EQ(::read(pipeEnds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        const auto stretch = std::chrono::microseconds(random() % 1500);
        for (const auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < stretch;) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        int value = 0;
        while (::read(pipeEnds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            last = value;
        ::close(pipeEnds[0]);

        // The save in flight may have finished on disk before the kill without having been
        // reported yet: then it is the last completed one.
        loaded = loadedBotBucks();
        ASSERT_TRUE(loaded == last + 1 || loaded == last || loaded == last - 1) << "round " << round << ": " << loaded << " after " << last;
    }
}

} // namespace
