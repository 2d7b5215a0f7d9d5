/*
 * Brings a mix to a wanted loudness by trial. encodeAtLoudness scales a copy, has limit hold its
 * peaks, encodes it, measures the resulting MP3 and corrects the gain from what it finds, for at
 * most ten attempts. Encoding and measuring run the ffmpeg command through the shell, so it must
 * be installed, and samples pass to it through files in the work folder. Failures are reported as
 * std::runtime_error.
 */
#include "Loudness.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace soundtool {

namespace {

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// Reads the number after the last occurrence of the label. Extraction skips the padding and stops
// before the unit, so "I:   -16.2 LUFS" gives -16.2.
double valueAfter(const std::string& text, const std::string& label)
{
    const auto at = text.rfind(label);
    if (at == std::string::npos)
        throw std::runtime_error("ffmpeg printed no " + label);
    std::istringstream in(text.substr(at + label.size()));
    std::string word;
    in >> word;
    if (word == "-inf")
        return -std::numeric_limits<double>::infinity();
    return std::stod(word);
}

std::vector<char> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char> encodeMp3(const Mix& mix, const fs::path& raw, const fs::path& mp3)
{
    {
        // The inner block closes the stream, and so flushes it, before ffmpeg opens the file.
        std::ofstream out(raw, std::ios::binary);
        for (const double s : mix) {
            // Clamped first, because a value past full scale would not fit in 16 bits. 1.0 becomes
            // 32767 and -1.0 becomes -32767.
            const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
            out.write(reinterpret_cast<const char*>(&v), 2);
        }
        if (!out)
            throw std::runtime_error("cannot write " + raw.string());
    }
    // Bit-exact and without tags: the same samples give the same bytes on every run.
    const std::string command = "ffmpeg -y -hide_banner -loglevel error -f s16le -ar " + std::to_string(RATE) +
                                " -ac 1 -i " + quoted(raw) +
                                " -c:a libmp3lame -b:a 128k -fflags +bitexact -flags:a +bitexact -map_metadata -1 "
                                "-id3v2_version 0 -write_id3v1 0 " +
                                quoted(mp3);
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg failed to encode " + raw.string());
    return readBytes(mp3);
}

} // namespace

Loudness measureFile(const fs::path& file)
{
    // The null output discards the audio, as the report alone matters. ffmpeg prints that on
    // stderr, hence 2>&1: popen reads stdout.
    const std::string command = "ffmpeg -nostats -hide_banner -i " + quoted(file) +
                                " -af apad=pad_dur=1,ebur128=peak=true -f null - 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run ffmpeg");
    std::string output;
    char buffer[4096];
    // Reads until the pipe ends, so that the whole report is there before pclose waits for the
    // exit status.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    if (pclose(pipe) != 0)
        throw std::runtime_error("ffmpeg cannot measure " + file.string() + ": " + output);
    // The filter also prints running values with the same "I:" label while it works, so the search
    // is confined to the text from the last summary on.
    const auto summary = output.rfind("Summary:");
    if (summary == std::string::npos)
        throw std::runtime_error("ffmpeg printed no loudness summary for " + file.string());
    const std::string tail = output.substr(summary);
    return {valueAfter(tail, "I:"), valueAfter(tail, "Peak:")};
}

void limit(Mix& mix, double ceiling)
{
    const std::size_t n = mix.size(), w = static_cast<std::size_t>(0.005 * RATE);
    // The gain that brings a sample down to the ceiling, or 1 if it is under it already: a sample
    // of 1.6 under a ceiling of 0.8 needs 0.5.
    std::vector<double> need(n);
    for (std::size_t i = 0; i < n; ++i)
        need[i] = std::abs(mix[i]) > ceiling ? ceiling / std::abs(mix[i]) : 1.0;
    // The lowest need within w either side (a sliding minimum), then its average within w
    // either side: every gain so averaged is at most the need of its own sample.
    std::vector<double> lowest(n);
    // Indices in rising order, with rising needs, so the front is the lowest need in reach. A new
    // sample removes those at the back that need no lower gain, since it stays in reach longer
    // than they do.
    std::deque<std::size_t> window;
    // Runs w steps past the end because the result for a centre is known once the sample w after
    // it has been seen.
    for (std::size_t i = 0; i < n + w; ++i) {
        if (i < n) {
            while (!window.empty() && need[window.back()] >= need[i])
                window.pop_back();
            window.push_back(i);
        }
        if (i >= w) {
            const std::size_t centre = i - w;
            while (window.front() + w < centre)
                window.pop_front();
            lowest[centre] = need[window.front()];
        }
    }
    // Running totals: the sum over [from, to) is sums[to] - sums[from], which avoids adding up the
    // window again for each sample.
    std::vector<double> sums(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        sums[i + 1] = sums[i] + lowest[i];
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i >= w ? i - w : 0, to = std::min(n, i + w + 1);
        // Outside the mix the need is 1: the average counts those samples too.
        const double total = sums[to] - sums[from] + static_cast<double>(2 * w + 1 - (to - from));
        // Near the ends the outside samples, counted as 1, can lift the average above the need: a
        // need of 0.5 at the first sample averages about 0.75. The minimum brings it back to 0.5,
        // so the ceiling holds there too.
        mix[i] *= std::min(need[i], total / static_cast<double>(2 * w + 1));
    }
}

std::vector<char> encodeAtLoudness(const Mix& mix, double loudness, const fs::path& work, const std::string& name)
{
    // Names may contain slashes: "music/theme" becomes music_theme.raw and music_theme.mp3,
    // directly in the work folder, which must exist.
    std::string stem = name;
    std::replace(stem.begin(), stem.end(), '/', '_');
    const fs::path raw = work / (stem + ".raw"), mp3 = work / (stem + ".mp3");
    double sum = 0;
    for (const double s : mix)
        sum += s * s;
    // The RMS level gives the first guess of the gain. At 0.1, or -20 dB, a target of -16 starts
    // with a gain of 4 dB. Zero has no logarithm, so silent and empty mixes are refused.
    const double rms = mix.empty() ? 0 : std::sqrt(sum / static_cast<double>(mix.size()));
    if (rms <= 0)
        throw std::runtime_error("sound [" + name + "] is silent");
    // Gains in dB. The limiter makes loudness grow more slowly than the gain, so each step
    // divides the distance left by the growth the last step showed.
    double gainDb = loudness - 20 * std::log10(rms), previousGainDb = 0, previousLoudness = 0;
    // About 0.75 of full scale. The limiter sees samples, while the true peak between them, and
    // after lossy encoding, can be higher.
    double ceiling = std::pow(10.0, -2.5 / 20);
    Loudness measured;
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Starts from the untouched mix each time, so gains and limiting do not pile up over the
        // attempts.
        Mix scaled(mix);
        const double gain = std::pow(10.0, gainDb / 20);
        for (double& s : scaled)
            s *= gain;
        limit(scaled, ceiling);
        const auto bytes = encodeMp3(scaled, raw, mp3);
        measured = measureFile(mp3);
        if (std::abs(measured.integrated - loudness) <= 0.45 && measured.truePeak <= -1.1)
            return bytes;
        // Aims at -1.3, a little below the accepted -1.1. A measured peak of -0.5 lowers the
        // ceiling by 0.8 dB; it is never raised again.
        if (measured.truePeak > -1.1)
            ceiling *= std::pow(10.0, (-1.3 - measured.truePeak) / 20);
        // If 4 dB more gain brought 2 LU, the growth is 0.5 and a missing 1 LU asks for 2 dB more.
        // Tiny gain changes give no usable ratio, and the lower bound keeps a step within four
        // times the distance.
        double growth = 1;
        if (attempt > 0 && std::abs(gainDb - previousGainDb) > 0.05)
            growth = std::clamp((measured.integrated - previousLoudness) / (gainDb - previousGainDb), 0.25, 1.0);
        previousGainDb = gainDb;
        previousLoudness = measured.integrated;
        gainDb += (loudness - measured.integrated) / growth;
    }
    std::ostringstream why;
    // Three significant digits, so -14.26 is printed as -14.3.
    why.precision(3);
    why << "sound [" << name << "] reaches " << measured.integrated << " LUFS with a true peak of "
        << measured.truePeak << " dBFS, not " << loudness << " LUFS under -1 dBFS: make it longer or less spiky";
    throw std::runtime_error(why.str());
}

} // namespace soundtool
