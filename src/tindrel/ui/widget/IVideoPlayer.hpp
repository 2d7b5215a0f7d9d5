#pragma once
#include <functional>

namespace tindrel::ui::widget {

class NativeVideoPlayer;

/// What screens and actions hold of a video player.
class IVideoPlayer {
  public:
    virtual ~IVideoPlayer() = default;
    /// Called with the player when playback ends or is stopped.
    virtual void setOnComplete(std::function<void(IVideoPlayer&)> callback) = 0;
    virtual void play() = 0;
    /// Ends playback and calls the completion function; with the flag the player is disposed.
    virtual void stop(bool dispose = true) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void resize() = 0;
};

} // namespace tindrel::ui::widget
