// The sound tool: synthesises the sound effects and music loops that sound sources describe,
// encodes each as MP3 with the ffmpeg command (its libmp3lame encoder, bit-exact, without tags)
// at one loudness, and packs them into the zip archive the sources name, with fixed dates, so
// that the same sources give the same bytes.
//
//   sound-tool --source content/sounds/effects.json [--source content/sounds/music.json ...]
//              --out build/content [--work DIR]
//
// A source names its "archive" (a path under --out), its "loudness" (integrated LUFS as the
// ebur128 filter measures it; effects -16, music -20) and lists "sounds" (effects) or
// "tracks" (music loops, see Music.hpp). Each sound or track has a "name": the file inside the
// archive is the name and ".mp3"; with "streamed": true it is written as its own file beside
// the archive instead (the game streams music from there). A sound is either "sameAs" another
// sound of the source (the same bytes under a second name) or a list of "voices". A voice is one
// tone: "wave" (sine, triangle, square, saw or noise), "note" (a note of the C major pentatonic
// scale such as "E5", or "frequency" in Hz), an optional "slideTo" note or frequency reached at
// its end, "start" and "length" in seconds, "attack" (default 0.005 s), "decay" (the time
// constant of its exponential fade, default length / 4) and "gain" (default 1). A sound with a
// "series" of notes stands for one sound per note: "{n}" in its name becomes the note's place
// (1, 2, ...), "{nn}" the place in two digits (01, 02, ...), and "{note}" or "{note+K}" in a
// voice's notes the note, or the note K steps of the scale above it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <zip.h>

#include "Loudness.hpp"
#include "Music.hpp"
#include "SoundToolCommandLine.hpp"
#include "Synth.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace soundtool;

namespace {

const int PENTATONIC[] = {0, 2, 4, 7, 9}; // C D E G A

int pentatonicIndex(const std::string& note)
{
    const int midi = noteNumber(note);
    const int* at = std::find(std::begin(PENTATONIC), std::end(PENTATONIC), midi % 12);
    if (at == std::end(PENTATONIC))
        throw std::runtime_error("note " + note + " is not on the pentatonic scale (C, D, E, G, A)");
    return (midi / 12) * 5 + static_cast<int>(at - std::begin(PENTATONIC));
}

std::string pentatonicNote(int index)
{
    static const char* names[] = {"C", "D", "E", "G", "A"};
    return names[index % 5] + std::to_string(index / 5 - 1);
}

double effectPitch(const json& value)
{
    if (value.is_number())
        return value.get<double>();
    const std::string note = value.get<std::string>();
    pentatonicIndex(note);
    return noteFrequency(note);
}

void addVoice(Mix& mix, const json& voice, std::uint32_t& noise)
{
    const Wave wave = waveNamed(voice.value("wave", "sine"));
    const double f0 = voice.contains("note") ? effectPitch(voice.at("note")) : voice.value("frequency", 440.0);
    const double f1 = voice.contains("slideTo") ? effectPitch(voice.at("slideTo")) : f0;
    const double length = voice.value("length", 0.2);
    // The release rounds off whatever the fade has left, so the voice ends in silence.
    const double release = std::clamp(length * 0.3, 0.01, 0.05);
    const Envelope envelope{std::max(0.001, voice.value("attack", 0.005)), std::max(0.001, voice.value("decay", length / 4)),
                            0.0, release};
    addTone(mix, voice.value("start", 0.0), length - release, f0, f1, wave, envelope, voice.value("gain", 1.0), noise);
}

Mix synthesiseEffect(const json& sound)
{
    Mix mix;
    std::uint32_t noise = 22222;
    for (const auto& voice : sound.at("voices"))
        addVoice(mix, voice, noise);
    // 20 ms of silence after the last voice: the file ends at rest.
    mix.resize(mix.size() + static_cast<std::size_t>(0.02 * RATE), 0.0);
    return mix;
}

/// A voice's note with "{note}" or "{note+K}" put in for one note of a series.
json seriesValue(const json& value, int index)
{
    if (!value.is_string())
        return value;
    const std::string text = value.get<std::string>();
    if (text.rfind("{note", 0) != 0 || text.back() != '}')
        return value;
    const int steps = text.size() > 7 && text[5] == '+' ? std::stoi(text.substr(6, text.size() - 7)) : 0;
    return pentatonicNote(index + steps);
}

/// The sounds of a source with every series spelled out, one sound per note.
std::vector<json> expandedSounds(const json& source)
{
    std::vector<json> sounds;
    for (const auto& sound : source.value("sounds", json::array())) {
        if (!sound.contains("series")) {
            sounds.push_back(sound);
            continue;
        }
        int place = 1;
        for (const auto& note : sound.at("series")) {
            const int index = pentatonicIndex(note.get<std::string>());
            json one = sound;
            one.erase("series");
            std::string name = one.at("name").get<std::string>();
            char number[16];
            std::snprintf(number, sizeof number, "%02d", place);
            if (const auto at = name.find("{nn}"); at != std::string::npos)
                name.replace(at, 4, number);
            if (const auto at = name.find("{n}"); at != std::string::npos)
                name.replace(at, 3, std::to_string(place));
            ++place;
            one["name"] = name;
            for (auto& voice : one.at("voices"))
                for (const char* key : {"note", "slideTo"})
                    if (voice.contains(key))
                        voice[key] = seriesValue(voice.at(key), index);
            sounds.push_back(std::move(one));
        }
    }
    return sounds;
}

std::vector<char> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::vector<char>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

using Files = std::vector<std::pair<std::string, std::vector<char>>>;

void writeArchive(const fs::path& path, const Files& files)
{
    fs::create_directories(path.parent_path());
    fs::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create " + path.string());
    for (const auto& [name, bytes] : files) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name + " to " + path.string());
        }
        // MP3 does not deflate: stored, with a fixed date, so that the bytes never change.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800, 0);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.string());
    }
}

/// Makes every sound and track of one source: archive entries are added to `archives` under
/// the archive's path, streamed files are written at once.
void makeSource(const json& source, const fs::path& out, const fs::path& workDir, std::map<std::string, Files>& archives)
{
    const std::string archivePath = source.at("archive").get<std::string>();
    const double loudness = source.value("loudness", -16.0);
    Files& entries = archives[archivePath];
    std::map<std::string, std::vector<char>> made;
    auto place = [&](const json& item, const std::vector<char>& bytes) {
        const std::string name = item.at("name").get<std::string>();
        if (made.count(name))
            throw std::runtime_error("two sounds are named [" + name + "]");
        made[name] = bytes;
        if (item.value("streamed", false))
            writeFile(out / fs::path(archivePath).parent_path() / (name + ".mp3"), bytes);
        else
            entries.emplace_back(name + ".mp3", bytes);
    };
    // Every sound and track is made on its own: they are made side by side, then placed in the
    // source's order, so the archive is the same whatever finished first.
    const auto sounds = expandedSounds(source);
    std::vector<const json*> items;
    for (const auto& sound : sounds)
        if (!sound.contains("sameAs"))
            items.push_back(&sound);
    const json tracks = source.value("tracks", json::array());
    for (const auto& track : tracks)
        items.push_back(&track);
    std::vector<std::vector<char>> results(items.size());
    std::vector<std::string> failures(items.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < items.size(); i = next++) {
            const json& item = *items[i];
            const std::string name = item.at("name").get<std::string>();
            try {
                const bool track = item.contains("parts");
                std::uint32_t noise = track ? 33333 : 22222;
                const Mix mix = track ? renderTrack(item, noise) : synthesiseEffect(item);
                results[i] = encodeAtLoudness(mix, item.value("loudness", loudness), workDir, name);
            } catch (const std::exception& e) {
                failures[i] = "[" + name + "]: " + e.what();
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 4u); ++t)
        workers.emplace_back(work);
    for (auto& worker : workers)
        worker.join();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!failures[i].empty())
            throw std::runtime_error(failures[i]);
        place(*items[i], results[i]);
    }
    for (const auto& sound : sounds) {
        if (!sound.contains("sameAs"))
            continue;
        const auto original = made.find(sound.at("sameAs").get<std::string>());
        if (original == made.end())
            throw std::runtime_error("sound [" + sound.at("name").get<std::string>() + "] is the same as [" +
                                     sound.at("sameAs").get<std::string>() + "], which the source does not make");
        place(sound, std::vector<char>(original->second));
    }
}

int run(const SoundToolCommandLine& cl)
{
    const std::string& out = cl.out;
    const std::string& work = cl.work;
    const fs::path workDir = work.empty() ? fs::path(out) / ".sound-work" : fs::path(work);
    fs::create_directories(workDir);
    std::map<std::string, Files> archives;
    for (const auto& source : cl.sources)
        makeSource(json::parse(readFile(source)), out, workDir, archives);
    for (const auto& [path, files] : archives)
        writeArchive(fs::path(out) / path, files);
    fs::remove_all(workDir);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    SoundToolCommandLine cl;
    return SoundToolCommandLine::parser(cl).run(argc, argv, [&cl] { return run(cl); });
}
