/*
 * Turns SDL mouse, finger, wheel and key events into calls on the touch processor and wheel events
 * on the stage. Positions pass through toStageX and toStageY, which use the viewport, so the
 * viewport and window size must be kept current as the window changes. Pointer events that are
 * deliberately ignored still count as handled and return true.
 */
#include "platform/display/SdlInput.hpp"

#include <SDL2/SDL_events.h>
#include <algorithm>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include "platform/display/MouseWheelEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/display/TouchProcessor.hpp"

namespace platform::display {

// Until told otherwise, the window is taken to be as large as the stage, so coordinates map one to
// one.
SdlInput::SdlInput(TouchProcessor& touches, Stage& stage)
    : _touches(touches), _stage(stage), _viewPort{0, 0, stage.stageWidth(), stage.stageHeight()},
      _windowWidth(static_cast<int>(stage.stageWidth())), _windowHeight(static_cast<int>(stage.stageHeight()))
{
}

void SdlInput::setWindowSize(int width, int height)
{
    _windowWidth = width;
    _windowHeight = height;
}

double SdlInput::toStageX(double windowX) const
{
    // With a viewport at x 100 and 800 wide showing a stage 400 wide, window x 500 becomes (500 -
    // 100) * 400 / 800 = 200. A viewport without width passes the value through, avoiding a
    // division by zero.
    return _viewPort.width > 0 ? (windowX - _viewPort.x) * _stage.stageWidth() / _viewPort.width : windowX;
}

double SdlInput::toStageY(double windowY) const
{
    return _viewPort.height > 0 ? (windowY - _viewPort.y) * _stage.stageHeight() / _viewPort.height : windowY;
}

int SdlInput::fingerId(std::int64_t sdlFinger, bool allocate)
{
    if (const auto it = _fingers.find(sdlFinger); it != _fingers.end())
        return it->second;
    // A motion or release of a finger whose press was not recorded, for example because multitouch
    // was off then, gets -1 and is dropped by the caller.
    if (!allocate)
        return -1;
    // Ids start at 1 because the mouse is touch 0. With fingers 1 and 2 down, lifting the first
    // frees 1 for the next press.
    int id = 1;
    while (std::ranges::any_of(_fingers, [id](const auto& entry) { return entry.second == id; }))
        ++id;
    _fingers[sdlFinger] = id;
    return id;
}

bool SdlInput::handleEvent(const SDL_Event& event)
{
    const bool multitouch = _touches.multitouchEnabled();
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        if (multitouch && event.motion.which == SDL_TOUCH_MOUSEID)
            return true;
        _mouseX = toStageX(event.motion.x);
        _mouseY = toStageY(event.motion.y);
        // Only the left button makes a drag; moving with another button held is a hover.
        const bool down = (event.motion.state & SDL_BUTTON_LMASK) != 0;
        _touches.enqueue(0, down ? TouchPhase::MOVED : TouchPhase::HOVER, _mouseX, _mouseY);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT || (multitouch && event.button.which == SDL_TOUCH_MOUSEID))
            return true;
        _mouseX = toStageX(event.button.x);
        _mouseY = toStageY(event.button.y);
        _touches.enqueue(0, event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::BEGAN : TouchPhase::ENDED, _mouseX, _mouseY);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return true;
        // A flipped direction means SDL reports the values with opposite sign, so they are turned
        // back.
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches == 0)
            return true;
        // Two notches give 6 lines, placed at the position of the last mouse event handled.
        MouseWheelEvent wheel(notches * WHEEL_LINES_PER_NOTCH, _mouseX, _mouseY);
        _stage.dispatchEvent(wheel);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (!multitouch)
            return true;
        const int id = fingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (id < 0)
            return true;
        // Finger positions are fractions: 0.5 in a window 800 wide is window x 400, which is then
        // mapped like a mouse position.
        const double x = toStageX(event.tfinger.x * _windowWidth);
        const double y = toStageY(event.tfinger.y * _windowHeight);
        const std::string& phase = event.type == SDL_FINGERDOWN   ? TouchPhase::BEGAN
                                   : event.type == SDL_FINGERUP   ? TouchPhase::ENDED
                                                                  : TouchPhase::MOVED;
        _touches.enqueue(id, phase, x, y, event.tfinger.pressure);
        // Releasing the entry frees the id for a later finger.
        if (event.type == SDL_FINGERUP)
            _fingers.erase(event.tfinger.fingerId);
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const auto mod = event.key.keysym.mod;
        _touches.setModifiers((mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0);
        return false;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
            _touches.enqueueMouseLeftStage();
            return true;
        }
        return false;
    default: return false;
    }
}

} // namespace platform::display
