#include "platform/runtime/video/FfmpegVideoBackend.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include "platform/runtime/video/SoundTrackDecoder.hpp"

namespace platform::runtime::video {

namespace {

// A run of packets the decoder refuses one after another: the rest of the file is taken as lost.
constexpr int MAX_ERRORS_IN_A_ROW = 64;
// Times read from the file and from the millisecond clock are compared with this much slack, so
// that a picture at 0.7 s in a time base of 1/90000 is due when the clock reads 700 ms.
constexpr double SLACK_SECONDS = 1e-6;

/// `ticks` of `base` in seconds.
double toSeconds(double ticks, AVRational base)
{
    return ticks * base.num / base.den;
}

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<CuePoint> readChapters(const AVFormatContext& format)
{
    std::vector<CuePoint> cues;
    for (unsigned i = 0; i < format.nb_chapters; ++i) {
        const AVChapter& chapter = *format.chapters[i];
        if (chapter.time_base.num <= 0 || chapter.time_base.den <= 0)
            continue;
        const double time = toSeconds(static_cast<double>(chapter.start), chapter.time_base);
        if (!std::isfinite(time))
            continue;
        CuePoint cue;
        cue.time = std::max(0.0, time);
        const AVDictionaryEntry* entry = nullptr;
        while ((entry = av_dict_get(chapter.metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
            // Matroska writes the tags of a chapter in upper case.
            const std::string key = lowerCase(entry->key);
            if (key == "title")
                cue.name = entry->value;
            else if (key == "type")
                cue.type = entry->value;
            else
                cue.parameters[key] = entry->value;
        }
        if (cue.type.empty())
            cue.type = "event";
        cues.push_back(std::move(cue));
    }
    std::stable_sort(cues.begin(), cues.end(), [](const CuePoint& a, const CuePoint& b) { return a.time < b.time; });
    return cues;
}

} // namespace

/// An open file with the decoder of its video stream. Pictures come out of decodeAhead() one at
/// a time into `ahead`; the backend moves those that are due into `due`.
struct FfmpegVideoBackend::Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* ahead = nullptr;
    AVFrame* due = nullptr;
    bool hasAhead = false;
    bool hasDue = false;
    double aheadTime = 0;
    double dueTime = 0;
    int stream = -1;
    AVRational timeBase{1, AV_TIME_BASE};
    std::int64_t startPts = 0;
    double frameDuration = 0.04; // from the stream's frame rate, for pictures that give none
    double lastTime = -1;        // of the last picture decoded
    double lastDuration = 0;
    double endTime = 0;          // the end of the last picture, once drained
    bool flushing = false;
    bool drained = false;
    int errorsInARow = 0;

    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder()
    {
        av_frame_free(&ahead);
        av_frame_free(&due);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    /// Opens `path`, or says why it cannot be played.
    static std::unique_ptr<Decoder> open(const std::string& path, std::string& error)
    {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            error = "Video file not found: " + path;
            return nullptr;
        }
        auto d = std::make_unique<Decoder>();
        // Only the local file: no path is read as an address, and no format inside the file
        // (a playlist, a concatenation) may open anything but local files.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const std::string url = "file:" + path;
        int ret = avformat_open_input(&d->format, url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (ret >= 0)
            ret = avformat_find_stream_info(d->format, nullptr);
        if (ret < 0) {
            error = "Video file unreadable: " + path + " (" + errorText(ret) + ")";
            return nullptr;
        }
        const AVCodec* decoder = nullptr;
        d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (d->stream < 0) {
            error = "No video stream in: " + path;
            return nullptr;
        }
        AVStream* stream = d->format->streams[d->stream];
        const AVCodecParameters& params = *stream->codecpar;
        if (!decoder) {
            error = "Unsupported video in: " + path + " (no decoder for its codec)";
            return nullptr;
        }
        if (params.width <= 0 || params.height <= 0 || params.width > MAX_SIDE || params.height > MAX_SIDE) {
            error = "Unsupported video in: " + path + " (picture size " + std::to_string(params.width) + "x" +
                    std::to_string(params.height) + ")";
            return nullptr;
        }
        for (unsigned i = 0; i < d->format->nb_streams; ++i)
            if (static_cast<int>(i) != d->stream)
                d->format->streams[i]->discard = AVDISCARD_ALL;
        d->codec = avcodec_alloc_context3(decoder);
        if (!d->codec || avcodec_parameters_to_context(d->codec, &params) < 0) {
            error = "Unsupported video in: " + path + " (decoder parameters)";
            return nullptr;
        }
        // Decoding stays on the calling thread.
        d->codec->thread_count = 1;
        ret = avcodec_open2(d->codec, decoder, nullptr);
        if (ret < 0) {
            error = "Unsupported video in: " + path + " (" + errorText(ret) + ")";
            return nullptr;
        }
        d->packet = av_packet_alloc();
        d->ahead = av_frame_alloc();
        d->due = av_frame_alloc();
        if (!d->packet || !d->ahead || !d->due) {
            error = "Video file unreadable: " + path + " (out of memory)";
            return nullptr;
        }
        if (stream->time_base.num > 0 && stream->time_base.den > 0)
            d->timeBase = stream->time_base;
        d->startPts = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        const AVRational rate = av_guess_frame_rate(d->format, stream, nullptr);
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) > 0 && av_q2d(rate) < 1000)
            d->frameDuration = 1.0 / av_q2d(rate);
        return d;
    }

    /// Decodes the next picture into `ahead` when there is none there; false once the stream
    /// has no more.
    bool decodeAhead()
    {
        if (hasAhead)
            return true;
        while (!drained) {
            const int received = avcodec_receive_frame(codec, ahead);
            if (received == 0) {
                if (ahead->width <= 0 || ahead->height <= 0 || ahead->width > MAX_SIDE || ahead->height > MAX_SIDE) {
                    av_frame_unref(ahead);
                    continue;
                }
                aheadTime = timeOf(*ahead);
                lastTime = aheadTime;
                lastDuration = durationOf(*ahead);
                hasAhead = true;
                return true;
            }
            if (received == AVERROR_EOF || flushing) {
                finish();
                break;
            }
            if (received != AVERROR(EAGAIN)) {
                failed();
                continue;
            }
            if (av_read_frame(format, packet) < 0) {
                flush();
                continue;
            }
            if (packet->stream_index != stream) {
                av_packet_unref(packet);
                continue;
            }
            const int sent = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (sent < 0)
                failed();
            else
                errorsInARow = 0;
        }
        return false;
    }

    void failed()
    {
        if (++errorsInARow > MAX_ERRORS_IN_A_ROW)
            flush();
    }

    void flush()
    {
        if (!flushing) {
            flushing = true;
            if (avcodec_send_packet(codec, nullptr) < 0)
                finish();
        }
    }

    void finish()
    {
        drained = true;
        endTime = lastTime < 0 ? 0 : lastTime + lastDuration;
    }

    double timeOf(const AVFrame& frame) const
    {
        const std::int64_t pts = frame.best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            return lastTime < 0 ? 0 : lastTime + lastDuration;
        // In doubles: damaged files carry timestamps whose difference overflows.
        return toSeconds(static_cast<double>(pts) - static_cast<double>(startPts), timeBase);
    }

    double durationOf(const AVFrame& frame) const
    {
#if LIBAVUTIL_VERSION_MAJOR >= 58
        const std::int64_t duration = frame.duration;
#else
        const std::int64_t duration = frame.pkt_duration;
#endif
        const double seconds = toSeconds(static_cast<double>(duration), timeBase);
        return duration > 0 && seconds < 60 ? seconds : frameDuration;
    }

    /// Makes the picture at `ahead` the due one.
    void takeAhead()
    {
        av_frame_unref(due);
        av_frame_move_ref(due, ahead);
        dueTime = aheadTime;
        hasDue = true;
        hasAhead = false;
    }

    /// Back to the key picture at or before `seconds`, to decode on from there. False when the
    /// file cannot seek.
    bool rewind(double seconds)
    {
        const double ticks = static_cast<double>(startPts) +
                             std::floor(seconds * timeBase.den / timeBase.num + SLACK_SECONDS);
        const auto target = static_cast<std::int64_t>(std::clamp(ticks, -9e18, 9e18));
        if (av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return false;
        avcodec_flush_buffers(codec);
        av_frame_unref(ahead);
        av_frame_unref(due);
        hasAhead = hasDue = false;
        lastTime = -1;
        lastDuration = 0;
        endTime = 0;
        flushing = drained = false;
        errorsInARow = 0;
        return true;
    }
};

FfmpegVideoBackend::FfmpegVideoBackend(const Clock& clock) : _playhead(clock)
{
    // What goes wrong reaches the owner as a notice; FFmpeg's own lines would only clutter
    // the output.
    av_log_set_level(AV_LOG_QUIET);
}

FfmpegVideoBackend::~FfmpegVideoBackend() = default;

int FfmpegVideoBackend::videoWidth() const
{
    return _decoder ? _decoder->codec->width : 0;
}

int FfmpegVideoBackend::videoHeight() const
{
    return _decoder ? _decoder->codec->height : 0;
}

void FfmpegVideoBackend::connect()
{
    _reports.connection(VideoStatus::Success);
}

void FfmpegVideoBackend::play(const std::string& path)
{
    close();
    std::string error;
    auto decoder = Decoder::open(path, error);
    if (!decoder) {
        _reports.playback(VideoStatus::NotFound, error);
        return;
    }
    _decoder = std::move(decoder);
    _decoderPath = path;
    _cuePoints = readChapters(*_decoder->format);
    _soundTrack = SoundTrackDecoder::decode(path);
    _playhead.start(0);
    _reports.playback(VideoStatus::Start);
}

void FfmpegVideoBackend::pause()
{
    if (_decoder)
        _playhead.pause();
}

void FfmpegVideoBackend::resume()
{
    if (_decoder)
        _playhead.resume();
}

void FfmpegVideoBackend::seek(double seconds)
{
    if (!_decoder)
        return;
    if (!(seconds > 0)) // not-a-number too
        seconds = 0;
    if (_decoder->format->duration > 0)
        seconds = std::min(seconds, static_cast<double>(_decoder->format->duration) / AV_TIME_BASE);
    if (!_decoder->rewind(seconds)) {
        // A file that cannot seek is read again from its start.
        std::string error;
        auto again = Decoder::open(_decoderPath, error);
        if (!again) {
            close();
            _reports.playback(VideoStatus::NotFound, error);
            return;
        }
        _decoder = std::move(again);
    }
    _ended = false;
    _nextCue = static_cast<std::size_t>(
        std::lower_bound(_cuePoints.begin(), _cuePoints.end(), seconds,
                         [](const CuePoint& cue, double t) { return cue.time < t - SLACK_SECONDS; }) -
        _cuePoints.begin());
    _playhead.moveTo(seconds);
    _time = seconds;
    _reports.newPosition();
}

void FfmpegVideoBackend::close()
{
    _decoder.reset();
    _decoderPath.clear();
    _cuePoints.clear();
    _soundTrack.clear();
    _nextCue = 0;
    _frame = {};
    _hasFrame = false;
    _time = 0;
    _ended = false;
    _reports.newPlayback();
}

void FfmpegVideoBackend::update()
{
    if (_decoder && !_ended)
        advanceTo(_playhead.seconds());
    _reports.deliver();
}

void FfmpegVideoBackend::advanceTo(double seconds)
{
    Decoder& d = *_decoder;
    while (d.decodeAhead() && d.aheadTime <= seconds + SLACK_SECONDS)
        d.takeAhead();
    if (d.hasDue && !_showsPictures) {
        av_frame_unref(d.due);
        d.hasDue = false;
    }
    if (d.hasDue) {
        // Only the last picture due is converted; those it passed were decoded and dropped.
        AVFrame& picture = *d.due;
        d.scaler = sws_getCachedContext(d.scaler, picture.width, picture.height,
                                        static_cast<AVPixelFormat>(picture.format), picture.width, picture.height,
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (d.scaler) {
            _frame.width = picture.width;
            _frame.height = picture.height;
            _frame.time = d.dueTime;
            _frame.rgba.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4);
            std::uint8_t* planes[4] = {_frame.rgba.data(), nullptr, nullptr, nullptr};
            const int strides[4] = {picture.width * 4, 0, 0, 0};
            sws_scale(d.scaler, picture.data, picture.linesize, 0, picture.height, planes, strides);
            _hasFrame = true;
            ++_frameSerial;
        }
        av_frame_unref(d.due);
        d.hasDue = false;
    }
    // Without a picture ahead the stream is drained, and its end is known.
    const bool atEnd = !d.hasAhead && seconds + SLACK_SECONDS >= d.endTime;
    _time = d.hasAhead ? seconds : std::min(seconds, d.endTime);
    reportCuePoints(_time);
    if (atEnd) {
        _ended = true;
        _reports.end();
    }
}

void FfmpegVideoBackend::reportCuePoints(double upTo)
{
    while (_nextCue < _cuePoints.size() && _cuePoints[_nextCue].time <= upTo + SLACK_SECONDS)
        _reports.cuePoint(_cuePoints[_nextCue++]);
}

} // namespace platform::runtime::video
