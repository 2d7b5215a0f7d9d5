// The game's built sounds as a player hears them: every effect and music loop the game asks
// for is there, each at its loudness as the ffmpeg command's ebur128 filter measures it (a
// clip padded with a second of silence), under a true peak of -1 dBFS, ending in silence, and
// each music loop a whole number of bars that joins its own start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path CONTENT = RIVETFALL_CONTENT_DIR;
const fs::path SOURCES = fs::path(RIVETFALL_SOURCE_CONTENT_DIR) / "sounds";
constexpr int RATE = 44100;

struct Heard {
    double integrated = 0;
    double truePeak = 0;
    std::vector<std::int16_t> samples;
};

std::string run(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string output;
    char buffer[65536];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

double valueAfter(const std::string& text, const std::string& label)
{
    const auto at = text.rfind(label);
    if (at == std::string::npos)
        return std::numeric_limits<double>::quiet_NaN();
    std::istringstream in(text.substr(at + label.size()));
    std::string word;
    in >> word;
    return word == "-inf" ? -std::numeric_limits<double>::infinity() : std::stod(word);
}

Heard hear(const fs::path& file)
{
    Heard heard;
    const std::string quoted = "'" + file.string() + "'";
    const std::string report =
        run("ffmpeg -nostats -hide_banner -i " + quoted + " -af apad=pad_dur=1,ebur128=peak=true -f null - 2>&1");
    const auto summary = report.rfind("Summary:");
    const std::string tail = summary == std::string::npos ? "" : report.substr(summary);
    heard.integrated = valueAfter(tail, "I:");
    heard.truePeak = valueAfter(tail, "Peak:");
    const std::string pcm = run("ffmpeg -v error -i " + quoted + " -f s16le -ac 1 -ar 44100 - 2>/dev/null");
    heard.samples.resize(pcm.size() / 2);
    std::memcpy(heard.samples.data(), pcm.data(), heard.samples.size() * 2);
    return heard;
}

/// Every file of the sound archive, written out under `folder`, by its name in the game
/// ("sounds/tile_drop.mp3"), with the streamed music files beside it.
std::map<std::string, fs::path> builtSounds(const fs::path& folder)
{
    std::map<std::string, fs::path> files;
    fs::create_directories(folder);
    int error = 0;
    zip_t* archive = zip_open((CONTENT / "sounds/game_audio.zip").c_str(), ZIP_RDONLY, &error);
    if (archive) {
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
            zip_stat_t stat;
            zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
            std::vector<char> bytes(stat.size);
            zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            zip_fread(entry, bytes.data(), bytes.size());
            zip_fclose(entry);
            const fs::path out = folder / stat.name;
            std::ofstream(out, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            files[std::string("sounds/") + stat.name] = out;
        }
        zip_close(archive);
    }
    for (const auto& entry : fs::directory_iterator(CONTENT / "sounds/music"))
        files["sounds/music/" + entry.path().filename().string()] = entry.path();
    return files;
}

json source(const std::string& name)
{
    std::ifstream in(SOURCES / name);
    return json::parse(in);
}

class TheBuiltSounds : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        files = new std::map<std::string, fs::path>(builtSounds(scratch()));
        heard = new std::map<std::string, Heard>();
        // Four files measured at a time: ffmpeg starts once per file and measurement.
        std::vector<std::string> names;
        for (const auto& [name, path] : *files)
            names.push_back(name);
        for (std::size_t start = 0; start < names.size(); start += 4) {
            std::vector<std::future<Heard>> batch;
            for (std::size_t i = start; i < std::min(names.size(), start + 4); ++i)
                batch.push_back(std::async(std::launch::async, hear, files->at(names[i])));
            for (std::size_t i = start; i < std::min(names.size(), start + 4); ++i)
                (*heard)[names[i]] = batch[i - start].get();
        }
    }
    static void TearDownTestSuite()
    {
        delete files;
        delete heard;
        std::error_code ignored;
        fs::remove_all(scratch(), ignored);
    }

    /// This process's own folder: the tests run side by side in several processes.
    static fs::path scratch() { return fs::temp_directory_path() / ("rivetfall-sounds-test-" + std::to_string(getpid())); }

    /// The music tracks of the source, by the name the game asks for.
    static std::map<std::string, json> tracks()
    {
        std::map<std::string, json> found;
        const json music = source("music.json");
        for (const auto& track : music.at("tracks"))
            found["sounds/" + track.at("name").get<std::string>() + ".mp3"] = track;
        return found;
    }

    static bool isMusic(const std::string& name) { return tracks().count(name) > 0; }

    static inline std::map<std::string, fs::path>* files = nullptr;
    static inline std::map<std::string, Heard>* heard = nullptr;
};

double dbfs(double sample)
{
    return 20 * std::log10(std::max(std::abs(sample), 1e-9) / 32768);
}

} // namespace

TEST_F(TheBuiltSounds, HoldEverySoundAndMusicTheBoardTheBattleAndTheMenusAskFor)
{
    const char* const asked[] = {
        // the board
        "tile_drop", "tile_remove", "sfx_tile_finish_coin", "sfx_tile_icon_break", "sfx_tile_highlight_reaction",
        "Powerup_rollover", "Fusion_SFX", "Power_Charge_Complete_01", "health_charge", "sfx_superattack_enabled",
        // the battle
        "Countdown_three", "Countdown_two", "Countdown_one", "Countdown_fight", "shake_small", "shake_big",
        "sfx_tko_windup", "sting_endgame_win", "sting_endgame_lose", "sfx_botfight_slump",
        "sfx_botfight_attack_windup", "windup_small_attack", "windup_big_attack", "windup_elemental_attack",
        "sfx_botfight_attack_punchbig", "sfx_botfight_attack_elemental", "sfx_botfight_shieldup", "Shield_create",
        "shield_broken", "element_neutral_hit_big", "element_neutral_hit_small", "element_fire_hit_big",
        "element_fire_hit_small", "element_water_hit_big", "element_water_hit_small", "element_nature_hit_big",
        "element_nature_hit_small", "electric_big_hit", "windup_big_punch", "windup_small_punch", "Robot_hit_die_01",
        "sfx_botfight_fistpump", "mus_endgame_win", "mus_endgame_lose",
        // the menus and the map
        "Icon_Link_01", "Combo_stinger_02", "Combo_stinger_04", "sfx_endgame_keys_1", "sfx_endgame_keys_2",
        "sfx_endgame_keys_3", "sfx_endgame_xp_bonus", "sfx_endgame_levelup", "sfx_win_item", "sfx_rivetfall_title_sfx",
        // streamed music
        "music/Rivetfall_Battle_Music_Intensity_01", "music/Rivetfall_Battle_Music_Intensity_04",
        "music/Rivetfall_Battle_Music_Intensity_07"};
    for (const char* name : asked)
        EXPECT_TRUE(files->count(std::string("sounds/") + name + ".mp3")) << name;
    // Music is streamed from its own file or loaded with the archive, as the game plays it.
    EXPECT_TRUE(fs::is_regular_file(CONTENT / "sounds/music/Rivetfall_Battle_Music_Intensity_04.mp3"));
    // The end-of-fight music plays from the loaded archive, the battle and menu music streamed.
    for (const char* name : {"sounds/mus_endgame_win.mp3", "sounds/mus_endgame_lose.mp3"})
        EXPECT_FALSE(fs::exists(CONTENT / name)) << name << " is not in the archive";
}

TEST_F(TheBuiltSounds, ReuseOneSoundUnderASecondNameByteForByte)
{
    auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const json effects = source("effects.json");
    for (const auto& sound : effects.at("sounds"))
        if (sound.contains("sameAs")) {
            const std::string name = "sounds/" + sound.at("name").get<std::string>() + ".mp3";
            const std::string original = "sounds/" + sound.at("sameAs").get<std::string>() + ".mp3";
            ASSERT_TRUE(files->count(name) && files->count(original)) << name;
            EXPECT_EQ(bytes(files->at(name)), bytes(files->at(original))) << name;
        }
}

TEST_F(TheBuiltSounds, AreEffectsAtMinus16AndMusicAtMinus20LufsWithATruePeakUnderMinus1Dbfs)
{
    ASSERT_GT(heard->size(), 50u);
    for (const auto& [name, sound] : *heard) {
        const double target = isMusic(name) ? -20 : -16;
        EXPECT_NEAR(sound.integrated, target, 1.5) << name;
        EXPECT_LE(sound.truePeak, -1.0) << name;
    }
}

TEST_F(TheBuiltSounds, EndInSilenceForTheirLast10Milliseconds)
{
    for (const auto& [name, sound] : *heard) {
        ASSERT_GT(sound.samples.size(), 441u) << name;
        int loudest = 0;
        for (std::size_t i = sound.samples.size() - 441; i < sound.samples.size(); ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(sound.samples[i])));
        EXPECT_LT(dbfs(loudest), -50) << name;
    }
}

TEST_F(TheBuiltSounds, LoopWholeBarsAt100To120BeatsPerMinuteAndJoinTheirStartWithoutAClick)
{
    const auto music = tracks();
    ASSERT_EQ(music.size(), 5u);
    for (const auto& [name, track] : music) {
        ASSERT_TRUE(heard->count(name)) << name;
        const auto& samples = heard->at(name).samples;
        const double tempo = track.at("tempo").get<double>();
        const int bars = track.at("bars").get<int>();
        EXPECT_GE(tempo, 100) << name;
        EXPECT_LE(tempo, 120) << name;
        EXPECT_GE(bars, 8) << name;
        EXPECT_LE(bars, 16) << name;
        // The decoded loop is exactly its bars long: no encoder padding at either end.
        const double seconds = bars * track.value("beatsPerBar", 4) * 60.0 / tempo;
        EXPECT_NEAR(static_cast<double>(samples.size()) / RATE, seconds, 0.001) << name;
        ASSERT_GT(samples.size(), 2u);
        // Across the join the wave moves no more than it does in a quiet passage: under -40 dBFS.
        const double join = std::abs(static_cast<double>(samples.back()) - samples.front());
        EXPECT_LT(dbfs(join), -40) << name;
        // The loop is music, not silence, right up to its last beat.
        double lastBeat = 0;
        const auto beat = static_cast<std::size_t>(60.0 / tempo * RATE);
        for (std::size_t i = samples.size() - 2 * beat; i < samples.size() - beat; ++i)
            lastBeat = std::max(lastBeat, std::abs(static_cast<double>(samples[i])));
        EXPECT_GT(dbfs(lastBeat), -30) << name;
    }
}

TEST_F(TheBuiltSounds, RiseInPitchWithEveryTileOfAChain)
{
    // The chain sounds of the selection lists, in list order: each one higher than the last.
    std::ifstream in(fs::path(RIVETFALL_SOURCE_CONTENT_DIR) / "data/audio.json");
    const json audio = json::parse(in);
    for (const char* list : {"generic", "combo"}) {
        double previous = 0;
        for (const auto& entry : audio.at("audio").at("iconSelection").at(list)) {
            const std::string name = entry.get<std::string>();
            ASSERT_TRUE(heard->count(name)) << name;
            const auto& samples = heard->at(name).samples;
            // The pitch of the opening 40 ms from its zero crossings (upward ones).
            const std::size_t window = std::min<std::size_t>(samples.size(), RATE / 25);
            int crossings = 0;
            for (std::size_t i = 1; i < window; ++i)
                crossings += samples[i - 1] < 0 && samples[i] >= 0;
            const double pitch = crossings * 25.0;
            EXPECT_GT(pitch, previous) << list << ": " << name;
            previous = pitch;
        }
    }
}
