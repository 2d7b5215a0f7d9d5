#pragma once
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/video/IVideoBackend.hpp"
#include "platform/runtime/video/VideoPlayhead.hpp"
#include "platform/runtime/video/VideoReports.hpp"

namespace support {

/// A video backend for tests: files are registered with a length, a picture size, a picture
/// rate and cue points, and play on the given clock the way the real backend plays them (Start,
/// each cue point as the stream passes it, Stop once at the end; NotFound for a path never
/// registered). Picture k is a solid colour, pictureColor(k); a file's sound track is the bytes
/// it was registered with. Statuses and cue points can also be scripted outright, and every call
/// is logged. Reports wait for update(), as on the real backend. The clock must outlive the
/// backend.
class FakeVideoBackend : public platform::runtime::video::IVideoBackend {
public:
    using CuePoint = platform::runtime::video::CuePoint;
    using VideoFrame = platform::runtime::video::VideoFrame;
    using VideoStatus = platform::runtime::video::VideoStatus;

    struct File {
        double duration = 1;
        int width = 4;
        int height = 4;
        double framesPerSecond = 10;
        std::vector<CuePoint> cuePoints;
        /// What soundTrack() hands over while the file plays; empty: no sound track.
        std::string soundTrack = {};
    };

    explicit FakeVideoBackend(const platform::runtime::Clock& clock) : _playhead(clock) {}

    void addFile(const std::string& path, File file)
    {
        std::stable_sort(file.cuePoints.begin(), file.cuePoints.end(),
                         [](const CuePoint& a, const CuePoint& b) { return a.time < b.time; });
        _files[path] = std::move(file);
    }
    /// Off: connect() never reports (a connection that does not come up).
    void setConnects(bool value) { _connects = value; }
    /// Queues a notice for the next update(), whatever plays.
    void report(VideoStatus status, std::string detail = {}) { _reports.connection(status, std::move(detail)); }
    /// Queues a cue point for the next update(), whatever plays.
    void reportCuePoint(CuePoint cue) { _reports.cuePoint(std::move(cue)); }

    /// "connect", "play <path>", "pause", "resume", "seek <seconds>", "close", in call order.
    const std::vector<std::string>& calls() const { return _calls; }

    /// 0xAARRGGBB of picture k (opaque).
    static std::uint32_t pictureColor(int k) { return 0xFF000000u | ((37u * k) & 0xFF) << 16 | 0x80u << 8 | 0x40u; }

    void setStatusHandler(StatusHandler handler) override { _reports.setStatusHandler(std::move(handler)); }
    void setCuePointHandler(CuePointHandler handler) override { _reports.setCuePointHandler(std::move(handler)); }

    void connect() override
    {
        _calls.push_back("connect");
        if (_connects)
            _reports.connection(VideoStatus::Success);
    }

    void play(const std::string& path) override
    {
        _calls.push_back("play " + path);
        closePlayback();
        const auto it = _files.find(path);
        if (it == _files.end()) {
            _reports.playback(VideoStatus::NotFound, "Video file not found: " + path);
            return;
        }
        _file = &it->second;
        _playhead.start(0);
        _reports.playback(VideoStatus::Start);
    }

    void pause() override
    {
        _calls.push_back("pause");
        if (_file)
            _playhead.pause();
    }

    void resume() override
    {
        _calls.push_back("resume");
        if (_file)
            _playhead.resume();
    }

    void seek(double seconds) override
    {
        _calls.push_back("seek " + format(seconds));
        if (!_file)
            return;
        seconds = std::clamp(seconds, 0.0, _file->duration);
        _playhead.moveTo(seconds);
        _ended = false;
        _nextCue = 0;
        while (_nextCue < _file->cuePoints.size() && _file->cuePoints[_nextCue].time < seconds)
            ++_nextCue;
        _reports.newPosition();
    }

    void close() override
    {
        _calls.push_back("close");
        closePlayback();
    }

    void update() override
    {
        if (_file && !_ended) {
            _time = std::min(_playhead.seconds(), _file->duration);
            const int last = std::max(0, static_cast<int>(std::ceil(_file->duration * _file->framesPerSecond)) - 1);
            const int k = std::min(last, static_cast<int>(std::floor(_time * _file->framesPerSecond + 1e-9)));
            if (_showsPictures && (!_hasFrame || k != _shown))
                show(k);
            while (_nextCue < _file->cuePoints.size() && _file->cuePoints[_nextCue].time <= _time)
                _reports.cuePoint(_file->cuePoints[_nextCue++]);
            if (_time >= _file->duration) {
                _ended = true;
                _reports.end();
            }
        }
        _reports.deliver();
    }

    bool isOpen() const override { return _file != nullptr; }
    bool paused() const override { return _file && _playhead.paused(); }
    bool ended() const override { return _ended; }
    double time() const override { return _time; }
    int videoWidth() const override { return _file ? _file->width : 0; }
    int videoHeight() const override { return _file ? _file->height : 0; }
    const std::vector<CuePoint>& cuePoints() const override { return _file ? _file->cuePoints : _none; }
    const std::string& soundTrack() const override { return _file ? _file->soundTrack : _noSound; }
    const VideoFrame* currentFrame() const override { return _hasFrame ? &_frame : nullptr; }
    std::uint64_t frameSerial() const override { return _serial; }
    void setShowsPictures(bool value) override { _showsPictures = value; }
    bool showsPictures() const override { return _showsPictures; }

private:
    static std::string format(double seconds)
    {
        std::string text = std::to_string(seconds);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }

    void closePlayback()
    {
        _file = nullptr;
        _hasFrame = false;
        _frame = {};
        _ended = false;
        _nextCue = 0;
        _time = 0;
        _reports.newPlayback();
    }

    void show(int k)
    {
        const std::uint32_t argb = pictureColor(k);
        _frame.width = _file->width;
        _frame.height = _file->height;
        _frame.time = k / _file->framesPerSecond;
        _frame.rgba.resize(static_cast<std::size_t>(_file->width) * static_cast<std::size_t>(_file->height) * 4);
        for (std::size_t i = 0; i < _frame.rgba.size(); i += 4) {
            _frame.rgba[i] = static_cast<std::uint8_t>(argb >> 16);
            _frame.rgba[i + 1] = static_cast<std::uint8_t>(argb >> 8);
            _frame.rgba[i + 2] = static_cast<std::uint8_t>(argb);
            _frame.rgba[i + 3] = static_cast<std::uint8_t>(argb >> 24);
        }
        _shown = k;
        _hasFrame = true;
        ++_serial;
    }

    platform::runtime::video::VideoReports _reports;
    platform::runtime::video::VideoPlayhead _playhead;
    std::map<std::string, File> _files;
    const File* _file = nullptr; // the file playing, in _files
    std::vector<CuePoint> _none;
    std::string _noSound;
    std::vector<std::string> _calls;
    VideoFrame _frame;
    bool _hasFrame = false;
    bool _showsPictures = true;
    int _shown = -1;
    std::uint64_t _serial = 0;
    std::size_t _nextCue = 0;
    double _time = 0;
    bool _ended = false;
    bool _connects = true;
};

} // namespace support
