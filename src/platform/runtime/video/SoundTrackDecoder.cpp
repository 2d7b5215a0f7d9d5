/*
 * Decodes the best audio stream of a local media file to 16-bit PCM in memory and returns it as
 * the bytes of a WAV file. decode() opens a Track, which reads packets, decodes them into frames
 * and converts the frames to one fixed rate and channel count, collecting the result in pcm. A
 * file that cannot be opened or gives no sound yields an empty string, while a track that breaks
 * off or reaches the size limit keeps what was converted so far.
 */
#include "platform/runtime/video/SoundTrackDecoder.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace platform::runtime::video {

namespace {

// A run of packets the decoder refuses one after another: the rest of the track is taken as lost.
constexpr int MAX_ERRORS_IN_A_ROW = 64;
constexpr std::size_t FRAME_BYTES = SoundTrackDecoder::CHANNELS * SoundTrackDecoder::BYTES_PER_SAMPLE;
// The cast comes before the multiplication, so the limit is a whole number of frames and cutting
// there never splits one.
constexpr auto MAX_BYTES =
    static_cast<std::size_t>(SoundTrackDecoder::MAX_SECONDS * SoundTrackDecoder::FREQUENCY) * FRAME_BYTES;

/// The open file, its audio decoder and the converter to the output's format.
struct Track {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    std::string pcm;
    std::vector<std::uint8_t> converted;

    Track() = default;
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;
    // Also cleans up after an open() that failed halfway: these functions accept pointers that are
    // still null.
    ~Track()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool open(const std::string& path)
    {
        std::error_code ec;
        // The overload with an error code does not throw; a missing path or a directory ends here.
        if (!std::filesystem::is_regular_file(path, ec))
            return false;
        // Only the local file, as the picture is read.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        // The explicit prefix keeps a path with a colon in it from being read as another protocol.
        const std::string url = "file:" + path;
        int ret = avformat_open_input(&format, url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (ret < 0 || avformat_find_stream_info(format, nullptr) < 0)
            return false;
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder)
            return false;
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (static_cast<int>(i) != stream)
                format->streams[i]->discard = AVDISCARD_ALL;
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0)
            return false;
        codec->thread_count = 1;
        if (avcodec_open2(codec, decoder, nullptr) < 0 || codec->sample_rate <= 0)
            return false;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet && frame;
    }

    /// The converter for the frame's format, made when the first frame comes.
    bool makeResampler(const AVFrame& from)
    {
        if (resampler)
            return true;
        // A frame without a known channel order gets the default layout for its channel count,
        // such as stereo for 2; a frame without a count takes the decoder's.
        AVChannelLayout in{};
        if (from.ch_layout.nb_channels > 0 && from.ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&in, &from.ch_layout);
        else
            av_channel_layout_default(&in, from.ch_layout.nb_channels > 0 ? from.ch_layout.nb_channels
                                                                          : codec->ch_layout.nb_channels);
        AVChannelLayout out{};
        av_channel_layout_default(&out, SoundTrackDecoder::CHANNELS);
        const int made = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, SoundTrackDecoder::FREQUENCY, &in,
                                             static_cast<AVSampleFormat>(from.format), from.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        return made >= 0 && swr_init(resampler) >= 0;
    }

    /// Converts `samples` frames of `data` (null: what the converter still holds); false once
    /// the track is full.
    bool convert(const std::uint8_t** data, int samples)
    {
        // An upper bound that also counts samples held back from earlier calls, so the buffer has
        // room for all that comes out.
        const int room = swr_get_out_samples(resampler, samples);
        if (room <= 0)
            return true;
        converted.resize(static_cast<std::size_t>(room) * FRAME_BYTES);
        std::uint8_t* out[1] = {converted.data()};
        const int got = swr_convert(resampler, out, room, data, samples);
        if (got <= 0)
            return got == 0;
        // pcm never grows past MAX_BYTES, so the subtraction cannot wrap. With room for 100 more
        // bytes and 400 converted, 100 are added and the result is false.
        const std::size_t bytes = std::min(static_cast<std::size_t>(got) * FRAME_BYTES, MAX_BYTES - pcm.size());
        pcm.append(reinterpret_cast<const char*>(converted.data()), bytes);
        return pcm.size() < MAX_BYTES;
    }

    /// Takes the frames the decoder has ready; false once the track is full or the frames
    /// cannot be converted.
    bool receive()
    {
        // Empties the decoder until it wants more input or has reached its end, so that it can
        // accept the next packet.
        while (avcodec_receive_frame(codec, frame) == 0) {
            const bool usable = frame->sample_rate > 0 && frame->nb_samples > 0 && makeResampler(*frame);
            const bool more =
                usable && convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
            if (!usable || !more)
                return false;
        }
        return true;
    }

    void decodeAll()
    {
        int errorsInARow = 0;
        bool more = true;
        while (more && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream) {
                if (avcodec_send_packet(codec, packet) < 0) {
                    // An accepted packet resets the count, so scattered damage is passed over; the
                    // 65th refusal in a row ends the reading.
                    if (++errorsInARow > MAX_ERRORS_IN_A_ROW)
                        more = false;
                } else {
                    errorsInARow = 0;
                    more = receive();
                }
            }
            av_packet_unref(packet);
        }
        // A null packet switches the decoder to draining, which releases the frames it still holds
        // back.
        if (more && avcodec_send_packet(codec, nullptr) >= 0)
            more = receive();
        // The converter can hold samples back between calls, and without this call the end of the
        // track would be lost. It is null when no frame was decoded.
        if (more && resampler)
            convert(nullptr, 0);
    }
};

// Lowest byte first: 36 in 4 bytes becomes 24 00 00 00 in hexadecimal.
void putLittleEndian(std::string& to, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string SoundTrackDecoder::decode(const std::string& path)
{
    Track track;
    if (!track.open(path))
        return {};
    track.decodeAll();
    // Whole frames only.
    track.pcm.resize(track.pcm.size() / FRAME_BYTES * FRAME_BYTES);
    if (track.pcm.empty())
        return {};
    return wavFile(track.pcm);
}

std::string SoundTrackDecoder::wavFile(const std::string& pcm)
{
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size());
    std::string wav;
    wav.reserve(WAV_HEADER_BYTES + pcm.size());
    wav += "RIFF";
    // The RIFF size leaves out the 8 bytes of its own tag and size field: 4 for "WAVE", 24 for the
    // format chunk and 8 for the data chunk's header make 36, so 1000 bytes of sound give 1036.
    putLittleEndian(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    putLittleEndian(wav, 16, 4); // the format chunk's size
    putLittleEndian(wav, 1, 2);  // PCM
    putLittleEndian(wav, CHANNELS, 2);
    putLittleEndian(wav, FREQUENCY, 4);
    putLittleEndian(wav, FREQUENCY * CHANNELS * BYTES_PER_SAMPLE, 4); // bytes per second
    putLittleEndian(wav, CHANNELS * BYTES_PER_SAMPLE, 2);             // bytes per frame
    putLittleEndian(wav, BYTES_PER_SAMPLE * 8, 2);
    wav += "data";
    putLittleEndian(wav, dataBytes, 4);
    wav += pcm;
    return wav;
}

} // namespace platform::runtime::video
