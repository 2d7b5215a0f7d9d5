#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "Synth.hpp"

namespace soundtool {

/// Loudness as the ffmpeg command's ebur128 filter measures a file: the integrated loudness
/// (LUFS) of the file followed by one second of silence (so that a clip shorter than the
/// filter's 400 ms window has a loudness at all) and its true peak (dBFS).
struct Loudness {
    double integrated = 0;
    double truePeak = 0;
};

/// Measures a file the ffmpeg command reads. Throws std::runtime_error when ffmpeg fails.
Loudness measureFile(const std::filesystem::path& file);

/// Lowers the mix smoothly wherever a sample would pass `ceiling` (full scale 1): the gain
/// follows the lowest gain needed within 5 ms either side, so a peak is met before it arrives.
void limit(Mix& mix, double ceiling);

/// Encodes the mix as MP3 at `loudness` LUFS with its true peak at most -1 dBFS: the mix is
/// scaled by measurement, the limiter holds the peaks, and the encoded file is measured again
/// until both hold (within 0.45 LU). Returns the MP3 bytes. Throws when ffmpeg fails or the mix
/// cannot reach the loudness (a sound too short or too spiky for it).
std::vector<char> encodeAtLoudness(const Mix& mix, double loudness, const std::filesystem::path& work,
                                   const std::string& name);

} // namespace soundtool
