/*
 * Plays a list of textures by keeping a time within the clip and deriving the frame from it.
 * advanceTime() moves the time, wraps or stops it at the end, and sends the completion event from
 * inside its loop. Listeners may change the clip during that event, so methods that move or
 * rescale the time bump _epoch, which tells the loop to leave the new state alone.
 */
#include "platform/display/MovieClip.hpp"

#include <cmath>
#include <string>

#include "platform/display/Event.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

// Frame boundaries are sums of frame durations; allow for rounding when a step lands on one.
constexpr double kEpsilon = 1e-9;

// Runs while the Image base is being built, before the list is moved into _textures, so the whole
// list is checked first.
const std::shared_ptr<Texture>& firstFrame(const std::vector<std::shared_ptr<Texture>>& textures)
{
    if (textures.empty())
        throw runtime::Error("A movie clip needs at least one frame");
    for (const auto& t : textures)
        if (!t)
            throw runtime::Error("A movie clip frame has no texture");
    return textures.front();
}

double checkedFps(double fps)
{
    // Written as a negation so that NaN is rejected as well as zero and negative rates.
    if (!(fps > 0))
        throw runtime::Error("Invalid frame rate [" + std::to_string(fps) + "]");
    return fps;
}

} // namespace

MovieClip::MovieClip(std::vector<std::shared_ptr<Texture>> textures, double fps)
    : Image(firstFrame(textures)), _textures(std::move(textures)), _fps(checkedFps(fps)), _frameDuration(1.0 / _fps)
{
}

void MovieClip::setCurrentFrame(int frame)
{
    if (frame < 0 || frame >= numFrames())
        throw runtime::Error("Invalid frame index [" + std::to_string(frame) + "]");
    _currentTime = _frameDuration * frame;
    ++_epoch;
    showFrame(frame);
}

void MovieClip::setFps(double fps)
{
    _fps = checkedFps(fps);
    // Keeps the position measured in frames: 0.25 s at 10 fps is 2.5 frames, which becomes 0.5 s
    // at 5 fps.
    const double fraction = _currentTime / _frameDuration;
    _frameDuration = 1.0 / _fps;
    _currentTime = fraction * _frameDuration;
    ++_epoch;
}

void MovieClip::stop()
{
    _playing = false;
    setCurrentFrame(0);
}

int MovieClip::frameAt(double time) const
{
    // At 10 fps, 0.7 / 0.1 comes out just under 7 in floating point; the epsilon lifts it to frame
    // 7 instead of 6. The clamp keeps a time at the very end on the last frame.
    const int frame = static_cast<int>(std::floor(time / _frameDuration + kEpsilon));
    return std::clamp(frame, 0, numFrames() - 1);
}

void MovieClip::showFrame(int frame)
{
    if (frame == _currentFrame && texture() == _textures[static_cast<std::size_t>(frame)])
        return;
    _currentFrame = frame;
    setTexture(_textures[static_cast<std::size_t>(frame)]);
}

void MovieClip::advanceTime(double seconds)
{
    if (!_playing || !(seconds > 0) || isDisposed())
        return;
    const double total = totalTime();
    // A finished clip that does not loop returns here, so it does not send its completion again on
    // every tick.
    if (!_loop && _currentTime >= total)
        return;
    _currentTime += seconds;
    // Each pass is one completion. Four frames at 10 fps last 0.4 s, so a step of 0.9 s from the
    // start sends two and ends at 0.1 s on frame 1.
    while (_currentTime >= total - kEpsilon) {
        if (_loop) {
            _currentTime = std::max(0.0, _currentTime - total);
            if (_currentTime < kEpsilon)
                _currentTime = 0;
            // While further passes follow in this step, the notice sees the start of the next.
            showFrame(_currentTime >= total - kEpsilon ? 0 : frameAt(_currentTime));
        } else {
            _currentTime = total;
            showFrame(numFrames() - 1);
        }
        // Remembered before the dispatch; a different value afterwards means that a listener moved
        // the clip, changed its rate or ran it through another completion.
        const unsigned epoch = ++_epoch;
        dispatchEventWith(Event::COMPLETE);
        // A listener that stopped, repositioned or disposed the clip decides where it stands.
        if (!_loop || !_playing || epoch != _epoch || isDisposed())
            return;
    }
    showFrame(frameAt(_currentTime));
}

} // namespace platform::display
