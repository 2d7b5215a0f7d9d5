#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"

namespace platform::display {

class BitmapFont;
class Quad;
class QuadBatch;

/// The framework's statistics panel: frames per second (measured over half a second), and the
/// draw calls and quads of the frame as the renderer counts them, written in a small bitmap
/// font on a dark panel. The framework owns it and draws it after the stage, so it is never
/// part of the stage's tree and never hit by touches; it shares its font.
class StatsDisplay : public DisplayObject {
public:
    static constexpr double PANEL_WIDTH = 60;
    static constexpr double PANEL_HEIGHT = 22;

    explicit StatsDisplay(std::shared_ptr<BitmapFont> font);
    ~StatsDisplay() override;

    /// Takes one drawn frame: the seconds it took and the figures of what it drew.
    void update(double passedSeconds, int drawCalls, int quads);

    double fps() const { return _fps; }
    int drawCalls() const { return _drawCalls; }
    int quads() const { return _quads; }
    /// The lines shown, such as "FPS: 30.0\nDRAWS: 4\nQUADS: 120".
    const std::string& text() const { return _text; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;
    void render(RenderSupport& support, double parentAlpha) override;

private:
    void redraw();

    std::shared_ptr<BitmapFont> _font;
    std::shared_ptr<Quad> _background;
    std::shared_ptr<QuadBatch> _glyphs;
    std::string _text;
    bool _dirty = true;
    double _fps = 0;
    int _drawCalls = 0;
    int _quads = 0;
    double _seconds = 0; // of the frames counted since the last measure
    int _frames = 0;
};

} // namespace platform::display
