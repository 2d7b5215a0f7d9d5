// The sound tool: synthesises the sound effects a sound source describes, encodes each as MP3
// with the ffmpeg command (its libmp3lame encoder, bit-exact, without tags) and packs them into
// one zip archive with fixed dates, so that the same source gives the same bytes.
//
//   sound-tool --source content/sounds/effects.json --out build/content [--work DIR]
//
// A source names its "archive" (a path under --out) and lists "sounds", each a name (the file
// inside the archive is the name and ".mp3") and a list of "voices". A voice is one tone:
// "wave" (sine, triangle, square, saw or noise), "note" (a note of the C major pentatonic
// scale such as "E5", or "frequency" in Hz), an optional "slideTo" note or frequency reached
// at its end, "start" and "length" in seconds, "attack" (default 0.005 s) and "decay" (the
// time constant of its exponential fade, default length / 4), and "gain" (default 1). The mix
// of every sound is scaled to one loudness (RMS of "loudness" dBFS, default -16).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>
#include <zip.h>

#include "SoundToolCommandLine.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kRate = 44100;

// Note names of the C major pentatonic scale (C D E G A), octaves 2 to 7.
double noteFrequency(const std::string& note)
{
    if (note.size() != 2 || note[1] < '2' || note[1] > '7')
        throw std::runtime_error("bad note " + note + " (use C, D, E, G or A with an octave 2 to 7)");
    int semitone = 0;
    switch (note[0]) {
    case 'C': semitone = 0; break;
    case 'D': semitone = 2; break;
    case 'E': semitone = 4; break;
    case 'G': semitone = 7; break;
    case 'A': semitone = 9; break;
    default: throw std::runtime_error("note " + note + " is not on the pentatonic scale");
    }
    const int midi = 12 * (note[1] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double pitchOf(const json& voice, const char* noteKey, const char* frequencyKey, double fallback)
{
    if (voice.contains(noteKey))
        return noteFrequency(voice.at(noteKey).get<std::string>());
    return voice.value(frequencyKey, fallback);
}

void addVoice(std::vector<double>& mix, const json& voice, std::uint32_t& noise)
{
    const std::string wave = voice.value("wave", "sine");
    const double f0 = pitchOf(voice, "note", "frequency", 440);
    const double f1 = voice.contains("slideTo") ? (voice.at("slideTo").is_string()
                                                        ? noteFrequency(voice.at("slideTo").get<std::string>())
                                                        : voice.at("slideTo").get<double>())
                                                  : f0;
    const double start = voice.value("start", 0.0), length = voice.value("length", 0.2);
    const double attack = std::max(0.001, voice.value("attack", 0.005));
    const double decay = std::max(0.001, voice.value("decay", length / 4));
    const double gain = voice.value("gain", 1.0);
    const auto first = static_cast<std::size_t>(std::lround(start * kRate));
    const auto count = static_cast<std::size_t>(std::lround(length * kRate));
    if (mix.size() < first + count)
        mix.resize(first + count, 0.0);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = f0 + (f1 - f0) * (t / length);
        phase += f / kRate;
        phase -= std::floor(phase);
        double s = 0;
        if (wave == "sine")
            s = std::sin(2 * std::numbers::pi * phase);
        else if (wave == "triangle")
            s = 1 - 4 * std::abs(phase - 0.5);
        else if (wave == "square")
            s = phase < 0.5 ? 0.6 : -0.6;
        else if (wave == "saw")
            s = 0.7 * (2 * phase - 1);
        else if (wave == "noise") {
            noise = noise * 1664525u + 1013904223u; // a fixed generator: the same noise each run
            s = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * 0.8;
        } else
            throw std::runtime_error("unknown wave " + wave);
        // A 5 ms rise, an exponential fade, and a short release so the end makes no click.
        double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
        const double tail = length - t;
        if (tail < 0.004)
            envelope *= tail / 0.004;
        mix[first + i] += s * envelope * gain;
    }
}

std::vector<std::int16_t> synthesise(const json& sound, double loudnessDb)
{
    std::vector<double> mix;
    std::uint32_t noise = 22222;
    for (const auto& voice : sound.at("voices"))
        addVoice(mix, voice, noise);
    double sum = 0, peak = 0;
    for (const double s : mix) {
        sum += s * s;
        peak = std::max(peak, std::abs(s));
    }
    const double rms = mix.empty() ? 0 : std::sqrt(sum / static_cast<double>(mix.size()));
    double scale = rms > 0 ? std::pow(10.0, loudnessDb / 20) / rms : 0;
    if (peak * scale > 0.95) // never clip
        scale = 0.95 / peak;
    std::vector<std::int16_t> pcm;
    pcm.reserve(mix.size());
    for (const double s : mix)
        pcm.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s * scale, -1.0, 1.0) * 32767)));
    return pcm;
}

std::vector<char> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char> encodeMp3(const std::vector<std::int16_t>& pcm, const fs::path& work, const std::string& name)
{
    const fs::path raw = work / (name + ".raw"), mp3 = work / (name + ".mp3");
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
        if (!out)
            throw std::runtime_error("cannot write " + raw.string());
    }
    const std::string command = "ffmpeg -y -hide_banner -loglevel error -f s16le -ar " + std::to_string(kRate) +
                                " -ac 1 -i '" + raw.string() +
                                "' -c:a libmp3lame -b:a 128k -fflags +bitexact -flags:a +bitexact -map_metadata -1 "
                                "-id3v2_version 0 -write_id3v1 0 '" +
                                mp3.string() + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg failed on " + name);
    return readFile(mp3);
}

void writeArchive(const fs::path& path, const std::vector<std::pair<std::string, std::vector<char>>>& files)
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

int run(const soundtool::SoundToolCommandLine& cl)
{
    const std::string& source = cl.source;
    const std::string& out = cl.out;
    const std::string& work = cl.work;
    const json description = json::parse(readFile(source));
    const fs::path workDir = work.empty() ? fs::path(out) / ".sound-work" : fs::path(work);
    fs::create_directories(workDir);
    const double loudness = description.value("loudness", -16.0);
    std::vector<std::pair<std::string, std::vector<char>>> files;
    for (const auto& sound : description.at("sounds")) {
        const std::string name = sound.at("name").get<std::string>();
        files.emplace_back(name + ".mp3", encodeMp3(synthesise(sound, sound.value("loudness", loudness)), workDir, name));
    }
    writeArchive(fs::path(out) / description.at("archive").get<std::string>(), files);
    fs::remove_all(workDir);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    soundtool::SoundToolCommandLine cl;
    return soundtool::SoundToolCommandLine::parser(cl).run(argc, argv, [&cl] { return run(cl); });
}
