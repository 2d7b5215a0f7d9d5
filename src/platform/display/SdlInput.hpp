#pragma once
#include <cstdint>
#include <map>

#include "platform/display/Rectangle.hpp"

union SDL_Event;

namespace platform::display {

class Stage;
class TouchProcessor;

/// Translates SDL input events into touches and wheel notices on the stage. Window coordinates
/// are mapped through the viewport (the window area the stage is shown in) onto the stage.
///
/// With multitouch off the mouse is touch 0 and SDL's fingers are ignored (SDL also reports
/// them as mouse events); with it on, each finger gets the lowest free id from 1 and the mouse
/// events SDL makes from fingers are ignored. The adapter holds the processor and the stage by
/// reference: both must outlive it (the framework owns all three).
class SdlInput {
public:
    /// Lines per notch of the wheel, as a desktop reports them.
    static constexpr int WHEEL_LINES_PER_NOTCH = 3;

    SdlInput(TouchProcessor& touches, Stage& stage);

    /// The window area the stage is drawn into, in window coordinates.
    void setViewPort(const Rectangle& viewPort) { _viewPort = viewPort; }
    const Rectangle& viewPort() const { return _viewPort; }
    /// The window size, for SDL's finger positions (given as fractions of the window).
    void setWindowSize(int width, int height);

    /// Handles one SDL event; returns whether it was pointer input (key events only update the
    /// modifier state and are left to others).
    bool handleEvent(const SDL_Event& event);

    /// A point of the window on the stage.
    double toStageX(double windowX) const;
    double toStageY(double windowY) const;

private:
    int fingerId(std::int64_t sdlFinger, bool allocate);

    TouchProcessor& _touches;
    Stage& _stage;
    Rectangle _viewPort;
    int _windowWidth = 0;
    int _windowHeight = 0;
    double _mouseX = 0; // last mouse position on the stage, for wheel notices
    double _mouseY = 0;
    std::map<std::int64_t, int> _fingers;
};

} // namespace platform::display
