#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/video/IVideoBackend.hpp"
#include "platform/runtime/video/VideoPlayhead.hpp"
#include "platform/runtime/video/VideoReports.hpp"

namespace platform::runtime::video {

/// Local video playback over FFmpeg (libavformat, libavcodec, libswscale), on the main thread:
/// update() decodes the pictures that have fallen due since the last call and converts the last
/// of them to RGBA (unless it shows no pictures), so a frame costs the decoding of the pictures
/// it passes and one conversion.
/// Only the file's best video stream is read as it plays; other streams are skipped. When it is
/// opened, its chapters are read as cue points and its best audio stream is decoded whole as its
/// sound track (SoundTrackDecoder), before the stream's time starts to run.
///
/// A file that cannot be opened, holds no video stream, or whose decoder cannot be opened gives
/// NotFound with the reason; damaged data inside a file that opened is skipped, and a file that
/// breaks off ends where its readable pictures end (Stop). The clock must outlive the backend.
class FfmpegVideoBackend : public IVideoBackend {
public:
    /// Pictures larger than this on either side are refused as unplayable.
    static constexpr int MAX_SIDE = 8192;

    explicit FfmpegVideoBackend(const Clock& clock);
    ~FfmpegVideoBackend() override;
    FfmpegVideoBackend(const FfmpegVideoBackend&) = delete;
    FfmpegVideoBackend& operator=(const FfmpegVideoBackend&) = delete;

    void setStatusHandler(StatusHandler handler) override { _reports.setStatusHandler(std::move(handler)); }
    void setCuePointHandler(CuePointHandler handler) override { _reports.setCuePointHandler(std::move(handler)); }

    void connect() override;
    void play(const std::string& path) override;
    void pause() override;
    void resume() override;
    void seek(double seconds) override;
    void close() override;
    void update() override;

    bool isOpen() const override { return _decoder != nullptr; }
    bool paused() const override { return isOpen() && _playhead.paused(); }
    bool ended() const override { return _ended; }
    double time() const override { return _time; }
    int videoWidth() const override;
    int videoHeight() const override;
    const std::vector<CuePoint>& cuePoints() const override { return _cuePoints; }
    const std::string& soundTrack() const override { return _soundTrack; }
    const VideoFrame* currentFrame() const override { return _hasFrame ? &_frame : nullptr; }
    std::uint64_t frameSerial() const override { return _frameSerial; }
    void setShowsPictures(bool value) override { _showsPictures = value; }
    bool showsPictures() const override { return _showsPictures; }

private:
    struct Decoder;

    /// Decodes up to the stream's time `seconds` and shows the last picture due.
    void advanceTo(double seconds);
    void reportCuePoints(double upTo);

    VideoReports _reports;
    VideoPlayhead _playhead;
    std::unique_ptr<Decoder> _decoder; // the open file; null when none
    std::string _decoderPath;
    std::vector<CuePoint> _cuePoints;
    std::string _soundTrack;
    std::size_t _nextCue = 0;
    VideoFrame _frame;
    bool _hasFrame = false;
    bool _showsPictures = true;
    std::uint64_t _frameSerial = 0;
    double _time = 0;
    bool _ended = false;
};

} // namespace platform::runtime::video
