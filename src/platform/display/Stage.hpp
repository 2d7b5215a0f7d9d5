#pragma once
#include <cstdint>

#include "platform/display/DisplayObjectContainer.hpp"

namespace platform::display {

/// The root of the display tree: what the framework draws and where touches start. Its size
/// is the coordinate system of the game (the viewport maps it onto the window). The framework
/// owns the stage.
class Stage : public DisplayObjectContainer {
public:
    Stage(double width, double height, std::uint32_t color = 0x000000);

    double stageWidth() const { return _width; }
    double stageHeight() const { return _height; }
    /// Changes the coordinate system without any notice.
    void setStageWidth(double width) { _width = width; }
    void setStageHeight(double height) { _height = height; }
    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb) { _color = rgb & 0xFFFFFF; }

    /// Sends "enterFrame" to every object on the stage that listens for it, with the seconds
    /// since the last frame as data.
    void advanceTime(double seconds);
    /// Sends "resize" on the stage with data {width, height}: the window's new size.
    void dispatchResize(double width, double height);

    /// Within the stage area, whatever lies under the point, or the stage itself.
    DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;

private:
    double _width;
    double _height;
    std::uint32_t _color;
};

} // namespace platform::display
