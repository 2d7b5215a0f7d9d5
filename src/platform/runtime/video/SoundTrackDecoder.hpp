#pragma once
#include <string>

#include "platform/runtime/sound/SdlMixerSoundBackend.hpp"

namespace platform::runtime::video {

/// Decodes the sound track of a local video file whole, over FFmpeg (libavformat, libavcodec,
/// libswresample), into the sound output's own sample format, and hands it over as the bytes of
/// a WAV file, which every sound output loads as a sound held in memory. Meant for short clips:
/// the whole track is decoded at once, on the calling thread, up to MAX_SECONDS.
class SoundTrackDecoder {
public:
    static constexpr int FREQUENCY = sound::SdlMixerSoundBackend::FREQUENCY;
    static constexpr int CHANNELS = sound::SdlMixerSoundBackend::OUTPUT_CHANNELS;
    static constexpr int BYTES_PER_SAMPLE = 2;
    /// A longer track is cut off there.
    static constexpr double MAX_SECONDS = 600;
    static constexpr std::size_t WAV_HEADER_BYTES = 44;

    /// The file's best audio stream as a WAV file of signed 16-bit samples at FREQUENCY with
    /// CHANNELS interleaved; empty when the file holds no audio stream, no decoder reads it or
    /// it yields no samples. Damaged packets are skipped.
    static std::string decode(const std::string& path);
    /// The bytes of a WAV file holding `pcm` (signed 16-bit samples at FREQUENCY, CHANNELS).
    static std::string wavFile(const std::string& pcm);
};

} // namespace platform::runtime::video
