#pragma once
#include <memory>
#include <vector>

#include "platform/display/IAnimatable.hpp"
#include "platform/display/Image.hpp"

namespace platform::display {

/// An image that shows a list of textures one after another at a frame rate, advanced by a
/// clock it is added to (a Juggler). It sends "complete" each time it has shown its last frame
/// for that frame's full time; a looping clip then starts again from the first frame, one that
/// does not loop stays on the last frame. The clip shares its textures.
class MovieClip : public Image, public IAnimatable {
public:
    /// Throws runtime::Error for an empty list, a null texture or a frame rate not above 0.
    MovieClip(std::vector<std::shared_ptr<Texture>> textures, double fps = 12);

    int numFrames() const { return static_cast<int>(_textures.size()); }
    /// The frame shown, from 0.
    int currentFrame() const { return _currentFrame; }
    /// Shows that frame and plays on from its start; throws for an index outside the clip.
    void setCurrentFrame(int frame);
    double fps() const { return _fps; }
    /// Changes the rate and keeps the current frame.
    void setFps(double fps);
    bool loop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    double totalTime() const { return _frameDuration * static_cast<double>(_textures.size()); }
    double currentTime() const { return _currentTime; }

    void play() { _playing = true; }
    /// Holds the current frame.
    void pause() { _playing = false; }
    /// Holds the clip and goes back to the first frame.
    void stop();
    bool isPlaying() const { return _playing; }

    void advanceTime(double seconds) override;
    /// A clip that does not loop, after its last frame has shown.
    bool isComplete() const override { return !_loop && _currentTime >= totalTime(); }

private:
    void showFrame(int frame);
    int frameAt(double time) const;

    std::vector<std::shared_ptr<Texture>> _textures;
    double _fps;
    double _frameDuration;
    double _currentTime = 0;
    int _currentFrame = 0;
    bool _loop = true;
    bool _playing = true;
    unsigned _epoch = 0; // changes whenever a listener repositions or stops the clip
};

} // namespace platform::display
