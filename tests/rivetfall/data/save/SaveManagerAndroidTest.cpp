/*
 * Runs the save manager on real files in a test folder and checks which save a later load picks. A
 * save goes to a writer off the calling thread, which writes save_tmp.dat, moves the old save.dat
 * to save_bck.dat and moves the new file into place. The outcome comes back as an event when the
 * manager is updated or its writes are finished. Loading also tidies the folder and sets an
 * unreadable save aside as save_bad.dat. The last tests fork children that die in the middle of a
 * save, then load what they left.
 */
#include "rivetfall/data/save/SaveManagerAndroid.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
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
using rivetfall::data::save::SaveWriter;
using rivetfall::data::save::ScrambledSaveText;
using ::testing::ElementsAre;

class SaveManagerAndroidTest : public rivetfall::testing::SaveTest {
protected:
    /// A plain save file holding an envelope of the given format with that many bot bucks,
    /// saved at the given moment.
    static std::string plainSave(int botBucks, int format = 2, std::int64_t timestamp = 1000)
    {
        // Written by hand and not through a manager, so that a test can pick a format and a moment
        // the manager would not write itself. False leaves the text unscrambled.
        return *SaveFile::encodeSave(false, R"({"saveFormatVersion": )" + std::to_string(format) +
                                                R"(, "timestamp": )" + std::to_string(timestamp) +
                                                R"(, "playerData": {"botBucks": )" + std::to_string(botBucks) + "}}");
    }

    /// The bot bucks of the save that a fresh record loads from the folder; -1 for no player.
    int loadedBotBucks()
    {
        // Starts from an empty player, so bot bucks left from an earlier save cannot pass for
        // loaded ones.
        freshPlayer();
        // A second manager on the same folder sees only what is on disk, not what the test's own
        // manager holds in memory.
        SaveManagerAndroid manager(settings, folder.string());
        bool exists = false;
        const auto listener = platform::display::EventListener::keyed(this, "loaded", [&](platform::display::Event& e) {
            exists = e.data().get("playerExists").asBool();
        });
        manager.addEventListener("PLAYER_DATA_LOADED", listener);
        manager.loadPlayerData();
        // The event is sent during loadPlayerData, so exists is settled by now. Without it the
        // answer stays -1, which differs from a loaded player with 0 bot bucks.
        return exists ? player->botBucks() : -1;
    }

    /// Saves these bot bucks and waits for the write; whether it completed.
    static bool saveAndWait(SaveManagerAndroid& manager, rivetfall::data::player::PlayerInfo& player, int botBucks)
    {
        player.setBotBucks(botBucks);
        if (!manager.savePlayerData())
            return false;
        // Also delivers the outcome: the saved or failed event is sent and the dirty mark is
        // updated before this returns. A mark that is still set means the write failed.
        manager.finishWrites();
        return !manager.isPlayerDataDirty();
    }
};

TEST_F(SaveManagerAndroidTest, TheFirstSaveMakesOnlySaveDatAndTheSecondKeepsTheFirstAsBackup)
{
    SaveManagerAndroid manager(settings, folder.string());
    listen(manager);
    EXPECT_TRUE(saveAndWait(manager, *player, 10));
    EXPECT_THAT(files(), ElementsAre("save.dat"));
    const std::string first = bytesOf("save.dat");
    // The first byte tells how the rest is stored: 0 for plain text, 1 for scrambled text in the
    // short layout, 3 for the long form.
    EXPECT_EQ(first[0], 1);

    EXPECT_TRUE(saveAndWait(manager, *player, 20));
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
    // Byte for byte the earlier save.dat.
    EXPECT_EQ(bytesOf("save_bck.dat"), first);
    // With a backup already present, the third save has to replace it and leave no further file
    // behind.
    EXPECT_TRUE(saveAndWait(manager, *player, 30));
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVED", "PLAYER_DATA_SAVED", "PLAYER_DATA_SAVED"));
    EXPECT_EQ(loadedBotBucks(), 30);
}

TEST_F(SaveManagerAndroidTest, TheSavedFileHoldsTheScrambledEnvelopeInTheShortLayout)
{
    SaveManagerAndroid manager(settings, folder.string());
    saveAndWait(manager, *player, 7);
    const std::string bytes = bytesOf("save.dat");
    // Two bytes, high one first: 1 and 44 mean 1 * 256 + 44 = 300. The casts matter because a
    // plain char may be signed, which would turn bytes from 128 up into negative numbers.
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
        // The inner block destroys the manager, which finishes the pending write, so the file can
        // be read right after it.
        SaveManagerAndroid manager(settings, folder.string());
        player->setBotBucks(12);
        manager.savePlayerData();
    }
    const std::string bytes = bytesOf("save.dat");
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(Value::parse(bytes.substr(3)).get("playerData").get("botBucks"), Value(12));
    // The load goes by the file's first byte and not by the current mode, so a plain save stays
    // readable after the switch.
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
    // Leftovers of interrupted writes under another name. They are not read as saves, and once the
    // player and the settings have both been loaded they must be gone.
    writeBytes("save.dat.part", "cut off");
    writeBytes("settings.dat.part", "cut off");
    EXPECT_EQ(loadedBotBucks(), 8);
    SaveManagerAndroid(settings, folder.string()).loadSettings();
    EXPECT_THAT(files(), ElementsAre("save.dat"));
}

TEST_F(SaveManagerAndroidTest, EveryFolderAWriteCanLeaveLoadsTheLastCompletedSaveAndNoBrokenFileReplacesAGoodOne)
{
    // A well-formed header, scrambled with length 9, before text that does not unscramble. The
    // length of 12 is passed because the zero byte would otherwise end the string.
    const std::string garbage("\x01\x00\x09not saved", 12);
    // Parses as JSON with the right format, but robots is an object and not a list, so it fails
    // only while the player is being restored.
    const std::string unrestorable =
        *SaveFile::encodeSave(false, R"({"saveFormatVersion": 2, "timestamp": 5, "playerData": {"robots": {"id": 0}}})");
    using Files = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        Files present;
        int loaded;
        Files after;
    };
    // While save.dat is readable it wins, and a temporary file is removed even if it is complete.
    // Without save.dat, the temporary file is taken when it is readable and not older than the
    // backup: equal moments of 1000 choose it, 2000 against 3000 does not. A broken save.dat is
    // kept as save_bad.dat while the backup takes its place. With both broken, the backup stays
    // where it is and no player is loaded.
    const Case cases[] = {
        {"a new save being written beside the pair",
         {{"save.dat", plainSave(3)}, {"save_bck.dat", plainSave(2)}, {"save_tmp.dat", std::string("\x00\x01", 2)}},
         3, {{"save.dat", plainSave(3)}, {"save_bck.dat", plainSave(2)}}},
        {"a new save complete but not yet in place",
         {{"save.dat", plainSave(3)}, {"save_bck.dat", plainSave(2)}, {"save_tmp.dat", plainSave(4)}}, 3,
         {{"save.dat", plainSave(3)}, {"save_bck.dat", plainSave(2)}}},
        {"a save cut between its two renames", {{"save_bck.dat", plainSave(3)}, {"save_tmp.dat", plainSave(4)}}, 4,
         {{"save.dat", plainSave(4)}, {"save_bck.dat", plainSave(3)}}},
        {"the first save cut before its rename", {{"save_tmp.dat", plainSave(1)}}, 1, {{"save.dat", plainSave(1)}}},
        {"a garbage sibling beside a lone save", {{"save.dat", plainSave(3)}, {"save_tmp.dat", garbage}}, 3,
         {{"save.dat", plainSave(3)}}},
        {"an empty sibling beside the pair",
         {{"save.dat", plainSave(3)}, {"save_bck.dat", plainSave(2)}, {"save_tmp.dat", ""}}, 3,
         {{"save.dat", plainSave(3)}, {"save_bck.dat", plainSave(2)}}},
        {"a broken new save and the backup", {{"save_bck.dat", plainSave(3)}, {"save_tmp.dat", garbage}}, 3,
         {{"save.dat", plainSave(3)}}},
        {"an older copy of the backup left by the earlier way of saving",
         {{"save_bck.dat", plainSave(3, 2, 3000)}, {"save_tmp.dat", plainSave(2, 2, 2000)}}, 3,
         {{"save.dat", plainSave(3, 2, 3000)}}},
        {"a save that does not unscramble", {{"save.dat", garbage}, {"save_bck.dat", plainSave(2)}}, 2,
         {{"save.dat", plainSave(2)}, {"save_bad.dat", garbage}}},
        {"a save that reads but does not restore", {{"save.dat", unrestorable}, {"save_bck.dat", plainSave(2)}}, 2,
         {{"save.dat", plainSave(2)}, {"save_bad.dat", unrestorable}}},
        {"both broken", {{"save.dat", unrestorable}, {"save_bck.dat", garbage}}, -1,
         {{"save_bad.dat", unrestorable}, {"save_bck.dat", garbage}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so each has to start without the files of the one before.
        for (const auto& name : files())
            std::filesystem::remove(folder / name);
        for (const auto& [name, bytes] : c.present)
            writeBytes(name, bytes);
        EXPECT_EQ(loadedBotBucks(), c.loaded);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : c.after) {
            names.push_back(name);
            // Comparing bytes shows that files are moved into their new roles and not written
            // anew.
            EXPECT_EQ(bytesOf(name), bytes) << name;
        }
        // The table lists files by role, while the folder listing is compared in sorted order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(files(), names);
    }
}

TEST_F(SaveManagerAndroidTest, OneChangedBodyCharacterLoadsTheBackupWhichReplacesSaveDat)
{
    SaveManagerAndroid manager(settings, folder.string());
    saveAndWait(manager, *player, 1);
    saveAndWait(manager, *player, 2);
    std::string bytes = bytesOf("save.dat");
    const std::size_t position = 3 + 196 + 10;
    // Takes the next character of the alphabet, with the last one wrapping to the first. The text
    // still consists of permitted characters, so only the content is wrong.
    bytes[position] = ScrambledSaveText::ALPHABET[(ScrambledSaveText::ALPHABET.find(bytes[position]) + 1) % 66];
    writeBytes("save.dat", bytes);
    const std::string backup = bytesOf("save_bck.dat");

    EXPECT_EQ(loadedBotBucks(), 1);
    // The backup was moved and not copied, so no save_bck.dat remains until the next save.
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bad.dat"));
    EXPECT_EQ(bytesOf("save.dat"), backup);
    EXPECT_EQ(bytesOf("save_bad.dat"), bytes);
}

TEST_F(SaveManagerAndroidTest, WithBothFilesUnreadableTheLoadReportsNoPlayerAndSetsTheSaveAside)
{
    SaveManagerAndroid manager(settings, folder.string());
    listen(manager);
    // A lone first byte, cut off before its length.
    writeBytes("save.dat", std::string("\x01", 1));
    // The header is complete and fits the 3 bytes after it, but {x} is not JSON. The two fail at
    // different stages of reading.
    writeBytes("save_bck.dat", std::string("\x00\x00\x03{x}", 6));
    manager.loadPlayerData();
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_LOADED false"));
    // Only the broken save.dat is renamed; the broken backup keeps its name.
    EXPECT_THAT(files(), ElementsAre("save_bad.dat", "save_bck.dat"));
}

TEST_F(SaveManagerAndroidTest, AReadableSaveOfFormatOneGivesNoPlayerWithoutTryingTheBackup)
{
    SaveManagerAndroid manager(settings, folder.string());
    listen(manager);
    // An old format is not damage: the file reads well, so it is neither set aside nor replaced by
    // the backup, whose 9 bot bucks must not appear.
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
    // Swords and helmets alternate, and each piece has its own durability, so a lost or swapped
    // piece changes the dump compared at the end.
    for (int i = 0; i < 800; ++i)
        player->addNewEquipment(i % 2 ? sword : helm)->curDurability = i;
    const std::string saved = player->serialize().dump();
    // Guards the setup: a player that has become too small fails here and not at the header byte.
    ASSERT_GT(saved.size(), 32669u);
    EXPECT_TRUE(manager.savePlayerData());
    manager.finishWrites();
    EXPECT_EQ(bytesOf("save.dat")[0], 3);

    // Clears the player first, so the final comparison can succeed only through what the reader
    // loads.
    freshPlayer();
    SaveManagerAndroid reader(settings, folder.string());
    reader.loadPlayerData();
    EXPECT_EQ(player->serialize().dump(), saved);
}

TEST_F(SaveManagerAndroidTest, AFailedWriteLeavesTheFilesAsTheyWereKeepsTheMarkAndIsRetried)
{
    SaveManagerAndroid manager(settings, folder.string());
    listen(manager);
    // Atomic because the test thread changes it while the writer reads it on its own.
    std::atomic<bool> failing{true};
    manager.writer().setFileWrite([&](const std::string& path, const std::string& bytes) {
        return !failing && SaveWriter::writeAndSync(path, bytes);
    });
    player->setBotBucks(1);
    // True only means that the save was accepted. The failure shows after finishWrites, when the
    // dirty mark is still set.
    EXPECT_TRUE(manager.savePlayerData());
    manager.finishWrites();
    EXPECT_TRUE(manager.isPlayerDataDirty());
    // A failed first write leaves nothing behind, not even a temporary file.
    EXPECT_TRUE(files().empty());

    failing = false;
    saveAndWait(manager, *player, 1);
    saveAndWait(manager, *player, 2);
    const std::string save = bytesOf("save.dat");
    const std::string backup = bytesOf("save_bck.dat");

    failing = true;
    player->setBotBucks(3);
    // Marks the player without saving. The update that follows starts the write, once enough time
    // has passed.
    manager.flagPlayerDataForSave();
    manager.update(1000);
    manager.finishWrites();
    EXPECT_TRUE(manager.isPlayerDataDirty());
    EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
    // The write fails before either rename, so the existing pair is untouched.
    EXPECT_EQ(bytesOf("save.dat"), save);
    EXPECT_EQ(bytesOf("save_bck.dat"), backup);

    failing = false;
    // Nothing is flagged again: the mark left by the failed write is enough for this tick to
    // retry.
    manager.update(1000);
    manager.finishWrites();
    EXPECT_FALSE(manager.isPlayerDataDirty());
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVE_FAILED", "PLAYER_DATA_SAVED", "PLAYER_DATA_SAVED",
                                   "PLAYER_DATA_SAVE_FAILED", "PLAYER_DATA_SAVED"));
    EXPECT_EQ(loadedBotBucks(), 3);
}

TEST_F(SaveManagerAndroidTest, SavesAreWrittenOffTheCallerAndTheirOutcomeArrivesOnALaterTick)
{
    SaveManagerAndroid manager(settings, folder.string());
    listen(manager);
    // Held by the test while it asks for saves, so the writer stops at its first file. If
    // savePlayerData wrote on the calling thread, the test would lock up here.
    std::mutex gate;
    gate.lock();
    manager.writer().setFileWrite([&](const std::string& path, const std::string& bytes) {
        const std::lock_guard open(gate);
        return SaveWriter::writeAndSync(path, bytes);
    });
    for (int value = 1; value <= 3; ++value) {
        player->setBotBucks(value);
        EXPECT_TRUE(manager.savePlayerData());
    }
    // A tick with no finished write has nothing to report.
    manager.update(0);
    EXPECT_TRUE(heard.empty());
    gate.unlock();
    // The writer being idle sends no event yet. The outcomes wait for the next update, so
    // listeners run on the thread that calls it.
    while (!manager.writer().idle())
        std::this_thread::yield();
    manager.update(0);
    // Saves behind the one on its way were merged into one write of the newest, and each is
    // reported.
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVED", "PLAYER_DATA_SAVED", "PLAYER_DATA_SAVED"));
    // The newest value is on disk, although three saves were asked for while the first was held
    // up.
    EXPECT_EQ(loadedBotBucks(), 3);
}

TEST_F(SaveManagerAndroidTest, SettingsAreWrittenAsPlainJsonAndAFailedWriteKeepsTheOldFile)
{
    SaveManagerAndroid manager(settings, folder.string());
    listen(manager);
    std::atomic<bool> failing{false};
    manager.writer().setFileWrite([&](const std::string& path, const std::string& bytes) {
        return !failing && SaveWriter::writeAndSync(path, bytes);
    });
    settings.setMusicVolume(0.5);
    EXPECT_TRUE(manager.saveSettings());
    manager.finishWrites();
    const std::string bytes = bytesOf("settings.dat");
    // Settings have no leading kind byte: two length bytes, high one first, are followed directly
    // by the JSON.
    EXPECT_EQ(bytes.size(), 2u + (static_cast<unsigned char>(bytes[0]) * 256u + static_cast<unsigned char>(bytes[1])));
    EXPECT_EQ(Value::parse(bytes.substr(2)).get("saveFormatVersion"), Value(2));

    failing = true;
    settings.setMusicVolume(0.9);
    manager.saveSettings();
    manager.finishWrites();
    EXPECT_TRUE(manager.isSettingsDirty());
    EXPECT_EQ(bytesOf("settings.dat"), bytes);
    EXPECT_THAT(files(), ElementsAre("settings.dat"));

    // Reading the file replaces the unsaved 0.9 in memory with the 0.5 of the last completed
    // write.
    manager.loadSettings();
    EXPECT_DOUBLE_EQ(settings.musicVolume(), 0.5);
    std::filesystem::remove(folder / "settings.dat");
    // A missing file is not an error: the volume goes back to its default of 0.6 and the loaded
    // event is still sent.
    manager.loadSettings();
    EXPECT_DOUBLE_EQ(settings.musicVolume(), 0.6);
    EXPECT_THAT(heard, ElementsAre("SETTINGS_DATA_SAVED", "SETTINGS_DATA_SAVE_FAILED", "SETTINGS_DATA_LOADED",
                                   "SETTINGS_DATA_LOADED"));
}

/// How many random kills the kill test makes: RIVETFALL_SAVE_KILLS when set (the long soak),
/// otherwise a short run, shorter under the sanitizers where each child saves far slower.
int killRounds()
{
    // Text that is not a number makes atoi return 0, which is raised to one round so that the test
    // still does something.
    if (const char* wanted = std::getenv("RIVETFALL_SAVE_KILLS"))
        return std::max(1, std::atoi(wanted));
    return rivetfall::testing::rounds(200, 40);
}

TEST_F(SaveManagerAndroidTest, ASaveKilledAtAnyMomentLoadsTheLastCompletedSaveOrTheOneInFlight)
{
    // A fixed seed repeats the same choices in each run, though the moment a kill lands still
    // depends on the machine.
    std::mt19937 random(27);
    tindrel::utils::Debugger::setSink({});
    tindrel::utils::Debugger::enabled = false;
    // -1 in the empty folder, so the first child begins with 0. Later rounds go on from what was
    // loaded, which keeps the values rising and makes an older save recognisable.
    int loaded = loadedBotBucks();
    const int kills = killRounds();
    for (int round = 0; round < kills; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            // Created after the fork, because a child gets only the thread that called fork and a
            // writer thread started earlier would be missing from it.
            SaveManagerAndroid manager(settings, folder.string());
            // Runs until the kill. Leaving by _exit on a failure keeps the child from returning
            // into the test runner it was copied with.
            for (int value = loaded + 1;; ++value) {
                // Reported only once the writer has it on disk.
                if (!saveAndWait(manager, *player, value))
                    ::_exit(1);
                if (::write(pipeEnds[1], &value, sizeof value) != static_cast<ssize_t>(sizeof value))
                    ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        // Wait for one or two completed saves, then let the next save run for a random stretch.
        const int wanted = 1 + static_cast<int>(random() % 2);
        int last = -1;
        // The read blocks until the child has reported, so the kill cannot come before at least
        // one save is complete.
        for (int done = 0; done < wanted; ++done)
            ASSERT_EQ(::read(pipeEnds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        // Up to 1.5 milliseconds, spent in a busy loop because a sleep could overshoot so short a
        // time.
        const auto stretch = std::chrono::microseconds(random() % 1500);
        for (const auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < stretch;) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that ended by itself had a failed save or report, so the round would prove
        // nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        int value = 0;
        // Picks up reports sent between the last read and the kill. The loop ends because the
        // child is dead and the parent has closed its own writing end; with that end open, the
        // read would block for good.
        while (::read(pipeEnds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            last = value;
        ::close(pipeEnds[0]);

        // The save in flight may have reached its place before the kill without having been
        // reported: then it is the one loaded. Nothing older may come back.
        loaded = loadedBotBucks();
        ASSERT_TRUE(loaded == last || loaded == last + 1) << "round " << round << ": " << loaded << " after " << last;
    }
}

TEST_F(SaveManagerAndroidTest, ASaveCutAfterAnyStepOfItsWriteLoadsTheLastCompletedSaveOrTheNewOne)
{
    tindrel::utils::Debugger::setSink({});
    tindrel::utils::Debugger::enabled = false;
    using Step = SaveWriter::Step;
    const Step steps[] = {Step::WrittenTemporary, Step::SyncedTemporary, Step::MovedToBackup, Step::MovedIntoPlace,
                          Step::SyncedFolder};
    // Cut the first save of a fresh folder, then a save over a pair.
    for (const int completed : {0, 2}) {
        for (const Step cut : steps) {
            SCOPED_TRACE("after " + std::to_string(completed) + " saves, cut at step " +
                         std::to_string(static_cast<int>(cut)));
            for (const auto& name : files())
                std::filesystem::remove(folder / name);
            {
                // In its own block, so that this manager has finished and is gone before the fork.
                SaveManagerAndroid manager(settings, folder.string());
                for (int value = 1; value <= completed; ++value)
                    ASSERT_TRUE(saveAndWait(manager, *player, value));
            }
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                SaveManagerAndroid manager(settings, folder.string());
                // Ends the process inside the writer as soon as the step is done. No destructor
                // runs and no later step follows, so the folder stays as that step left it.
                manager.writer().setStepHook([cut](Step step) {
                    if (step == cut)
                        ::_exit(0);
                });
                // Comes back only if the chosen step did not occur, and the exit code of 1 then
                // tells the parent so.
                saveAndWait(manager, *player, completed + 1);
                ::_exit(1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            const bool reached = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            // A first save has no backup to move.
            ASSERT_EQ(reached, completed > 0 || cut != Step::MovedToBackup);
            if (!reached)
                continue;
            const int loaded = loadedBotBucks();
            // The last completed save is -1, no player, in a fresh folder and 2 over the pair.
            const int last = completed == 0 ? -1 : completed;
            EXPECT_TRUE(loaded == last || loaded == completed + 1) << loaded;
            // Relies on the steps being declared in the order they happen. Once the old save.dat
            // has been moved away, only the new save may load: the complete temporary file, or
            // save.dat after the second rename.
            if (cut >= Step::MovedToBackup) {
                EXPECT_EQ(loaded, completed + 1);
            }
            // The folder saves and loads on as before.
            SaveManagerAndroid manager(settings, folder.string());
            ASSERT_TRUE(saveAndWait(manager, *player, 10));
            EXPECT_EQ(loadedBotBucks(), 10);
            // If the load found a save, the new one pushes it into the backup. If it found none,
            // this is a first save and stands alone.
            if (loaded > 0) {
                EXPECT_THAT(files(), ElementsAre("save.dat", "save_bck.dat"));
            } else {
                EXPECT_THAT(files(), ElementsAre("save.dat"));
            }
        }
    }
}

} // namespace
