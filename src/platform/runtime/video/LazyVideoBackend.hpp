#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/video/IVideoBackend.hpp"
#include "platform/runtime/video/VideoReports.hpp"

namespace platform::runtime::video {

/// A video backend made only when a file is first played: until then it stands in for it,
/// reporting the connection itself, so that a run that shows no video never loads the decoders.
/// The handlers and the picture setting given before are handed to the backend once it is made.
/// When it cannot be made, every play() gives NotFound with the reason and nothing plays.
class LazyVideoBackend : public IVideoBackend {
public:
    /// Makes the real backend; throws (a std::exception) when it cannot.
    using Maker = std::function<std::unique_ptr<IVideoBackend>()>;

    explicit LazyVideoBackend(Maker maker);
    ~LazyVideoBackend() override;
    LazyVideoBackend(const LazyVideoBackend&) = delete;
    LazyVideoBackend& operator=(const LazyVideoBackend&) = delete;

    void setStatusHandler(StatusHandler handler) override;
    void setCuePointHandler(CuePointHandler handler) override;

    void connect() override;
    void play(const std::string& path) override;
    void pause() override;
    void resume() override;
    void seek(double seconds) override;
    void close() override;
    void update() override;

    bool isOpen() const override { return _backend && _backend->isOpen(); }
    bool paused() const override { return _backend && _backend->paused(); }
    bool ended() const override { return _backend && _backend->ended(); }
    double time() const override { return _backend ? _backend->time() : 0; }
    int videoWidth() const override { return _backend ? _backend->videoWidth() : 0; }
    int videoHeight() const override { return _backend ? _backend->videoHeight() : 0; }
    const std::vector<CuePoint>& cuePoints() const override;
    const VideoFrame* currentFrame() const override { return _backend ? _backend->currentFrame() : nullptr; }
    std::uint64_t frameSerial() const override { return _backend ? _backend->frameSerial() : 0; }
    const std::string& soundTrack() const override;
    void setShowsPictures(bool value) override;
    bool showsPictures() const override { return _showsPictures; }

    /// Whether the real backend has been made.
    bool loaded() const { return _backend != nullptr; }

private:
    /// Makes the backend on the first call; false when it cannot be made (the reason is kept).
    bool ensureBackend();

    Maker _maker;
    std::unique_ptr<IVideoBackend> _backend;
    std::string _failure; // why the backend could not be made; empty until it was tried
    VideoReports _reports; // what is reported before the backend exists, or instead of it
    StatusHandler _onStatus;
    CuePointHandler _onCuePoint;
    bool _showsPictures = true;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true); // gone with the backend
};

} // namespace platform::runtime::video
