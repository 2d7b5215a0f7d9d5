/*
 * Gathers the figures of each frame and turns them into glyphs only when the panel is drawn. Calls
 * to update store the figures and raise the dirty flag when one changed; render then runs redraw
 * if the flag is up and draws the background before the glyphs, so that the text lies on top. The
 * constructor lays the text out once, before any frame.
 */
#include "platform/display/StatsDisplay.hpp"

#include <cstdio>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/RenderSupport.hpp"

namespace platform::display {

namespace {

constexpr double kPadding = 2;
constexpr double kMeasureSeconds = 0.5;

} // namespace

StatsDisplay::StatsDisplay(std::shared_ptr<BitmapFont> font)
    : _font(std::move(font)), _background(std::make_shared<Quad>(PANEL_WIDTH, PANEL_HEIGHT, 0x000000)),
      _glyphs(std::make_shared<QuadBatch>())
{
    _background->setAlpha(0.75);
    setTouchable(false);
    redraw();
}

StatsDisplay::~StatsDisplay() = default;

void StatsDisplay::update(double passedSeconds, int drawCalls, int quads)
{
    ++_frames;
    _seconds += passedSeconds;
    // Divides by the time that really passed, not by the half second: 16 frames in 0.52 s give
    // about 30.8. Until the first interval is full the rate stays 0.
    if (_seconds >= kMeasureSeconds) {
        const double fps = _frames / _seconds;
        _dirty = _dirty || fps != _fps;
        _fps = fps;
        _frames = 0;
        _seconds = 0;
    }
    // Figures that change back before the next draw still leave the flag up, as only redraw lowers
    // it.
    _dirty = _dirty || drawCalls != _drawCalls || quads != _quads;
    _drawCalls = drawCalls;
    _quads = quads;
}

void StatsDisplay::redraw()
{
    char text[96];
    std::snprintf(text, sizeof text, "FPS: %.1f\nDRAWS: %d\nQUADS: %d", _fps, _drawCalls, _quads);
    _text = text;
    _glyphs->reset();
    if (_font)
        _font->fillQuadBatch(*_glyphs, PANEL_WIDTH - 2 * kPadding, PANEL_HEIGHT - 2 * kPadding, _text,
                             BitmapFont::NATIVE_SIZE, 0xFFFFFF, "left", "top", false);
    _glyphs->setX(kPadding);
    _glyphs->setY(kPadding);
    _dirty = false;
}

Rectangle StatsDisplay::getBounds(const DisplayObject* targetSpace) const
{
    return getTransformationMatrix(targetSpace).transformRect({0, 0, PANEL_WIDTH, PANEL_HEIGHT});
}

DisplayObject* StatsDisplay::hitTest(const Point&, bool)
{
    return nullptr;
}

void StatsDisplay::render(RenderSupport& support, double parentAlpha)
{
    if (_dirty)
        redraw();
    support.renderObject(*_background, parentAlpha);
    support.renderObject(*_glyphs, parentAlpha);
}

} // namespace platform::display
