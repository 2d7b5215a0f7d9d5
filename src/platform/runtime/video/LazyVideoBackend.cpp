/*
 * Puts off making the real video backend until play() first needs it, and forwards calls to it
 * from then on. Before that, connect() is answered from a report queue of this class, and the
 * handlers and picture setting are remembered so that ensureBackend() can pass them on. update()
 * delivers this queue before it updates the real backend, so what was reported here comes out
 * first.
 */
#include "platform/runtime/video/LazyVideoBackend.hpp"

#include <exception>
#include <utility>

namespace platform::runtime::video {

LazyVideoBackend::LazyVideoBackend(Maker maker) : _maker(std::move(maker)) {}

// Tells an update() still on the stack, through the flag they share, that a handler destroyed this
// object.
LazyVideoBackend::~LazyVideoBackend()
{
    *_alive = false;
}

void LazyVideoBackend::setStatusHandler(StatusHandler handler)
{
    _onStatus = std::move(handler);
    _reports.setStatusHandler(_onStatus);
    if (_backend)
        _backend->setStatusHandler(_onStatus);
}

void LazyVideoBackend::setCuePointHandler(CuePointHandler handler)
{
    _onCuePoint = std::move(handler);
    _reports.setCuePointHandler(_onCuePoint);
    if (_backend)
        _backend->setCuePointHandler(_onCuePoint);
}

void LazyVideoBackend::connect()
{
    if (_backend)
        _backend->connect();
    else
        _reports.connection(VideoStatus::Success);
}

bool LazyVideoBackend::ensureBackend()
{
    if (_backend)
        return true;
    // The maker is not tried again after a failure: each later play() reports the reason kept
    // here.
    if (!_failure.empty())
        return false;
    try {
        _backend = _maker();
        if (!_backend)
            _failure = "no backend was made";
    } catch (const std::exception& e) {
        _failure = e.what();
        // An empty reason would read as "not tried yet" on the next call, so a text is put in its
        // place.
        if (_failure.empty())
            _failure = "the backend could not be made";
    }
    if (!_backend)
        return false;
    _backend->setShowsPictures(_showsPictures);
    _backend->setStatusHandler(_onStatus);
    _backend->setCuePointHandler(_onCuePoint);
    return true;
}

void LazyVideoBackend::play(const std::string& path)
{
    _reports.newPlayback();
    if (ensureBackend())
        _backend->play(path);
    else
        _reports.playback(VideoStatus::NotFound, "Video playback is unavailable: " + _failure);
}

void LazyVideoBackend::pause()
{
    if (_backend)
        _backend->pause();
}

void LazyVideoBackend::resume()
{
    if (_backend)
        _backend->resume();
}

void LazyVideoBackend::seek(double seconds)
{
    if (_backend)
        _backend->seek(seconds);
}

void LazyVideoBackend::close()
{
    _reports.newPlayback();
    if (_backend)
        _backend->close();
}

void LazyVideoBackend::update()
{
    // What was reported here came first (the connection, or a play that could not be made). A
    // backend made by a handler meanwhile reports from the next update on, as a report queued
    // during an update would.
    const std::shared_ptr<bool> alive = _alive;
    const bool made = _backend != nullptr;
    _reports.deliver();
    // The flag is tested first, because _backend cannot be read once a handler has destroyed this
    // object.
    if (*alive && made && _backend)
        _backend->update();
}

const std::vector<CuePoint>& LazyVideoBackend::cuePoints() const
{
    // Static, because the caller gets a reference that has to outlive this call.
    static const std::vector<CuePoint> none;
    return _backend ? _backend->cuePoints() : none;
}

const std::string& LazyVideoBackend::soundTrack() const
{
    static const std::string none;
    return _backend ? _backend->soundTrack() : none;
}

void LazyVideoBackend::setShowsPictures(bool value)
{
    _showsPictures = value;
    if (_backend)
        _backend->setShowsPictures(value);
}

} // namespace platform::runtime::video
