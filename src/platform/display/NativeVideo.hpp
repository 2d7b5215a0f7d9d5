#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/NativeDisplayObject.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::display {

class GLContext;
class GLTexture;

/// The video surface of the native overlay: a node of a set width and height that shows the
/// last frame handed to it, scaled to fill that size (smoothed when smoothing is on). A video
/// backend hands it frames as they become due; until the first one, and after clear, it shows
/// nothing. It keeps its own copy of the frame, and the texture the overlay draws it from on
/// the GPU, in its place among the overlay's nodes, so that a new frame paints nothing of the
/// rest of the overlay. Clicks on it go to its parent.
class NativeVideo : public NativeDisplayObject {
public:
    /// Throws runtime::Error "Invalid video size [w x h]" for a negative or non-number side.
    explicit NativeVideo(double width = 320, double height = 240);
    ~NativeVideo() override;

    double videoWidth() const { return _frameWidth; }
    double videoHeight() const { return _frameHeight; }
    /// The size the frame is shown at, before the node's scale.
    double surfaceWidth() const { return _width; }
    double surfaceHeight() const { return _height; }
    void setSurfaceSize(double width, double height);
    bool smoothing() const { return _smoothing; }
    void setSmoothing(bool value);

    /// Shows a frame of RGBA bytes (straight alpha, rows top down, `stride` bytes apart; 0:
    /// width * 4). Throws runtime::Error "Invalid video frame [w x h]" for a side below 1 or
    /// above NativeBitmapData::MAX_SIZE, or a stride shorter than a row.
    void showFrame(int width, int height, const std::uint8_t* rgba, int stride = 0);
    void showFrame(const BitmapData& frame);
    /// Shows nothing until the next frame.
    void clear();
    bool hasFrame() const { return !_pixels.empty(); }
    /// Changes with every frame shown and with clear.
    std::uint64_t frameSerial() const { return _serial; }
    /// The frame in a texture of `context` (premultiplied), uploaded again when the frame or
    /// the context changed; null without a frame. The video owns the texture and keeps it
    /// while it shows frames of that size.
    std::shared_ptr<GLTexture> frameTexture(GLContext& context);

    Rectangle localBounds() const override { return {0, 0, _width, _height}; }
    bool drawnOnGpu() const override { return hasFrame() && _width > 0 && _height > 0; }

protected:
    void drawContent(cairo_t* cr, double alpha) const override;

private:
    double _width;
    double _height;
    int _frameWidth = 0;
    int _frameHeight = 0;
    bool _smoothing = false;
    // The frame as cairo keeps pixels (premultiplied 0xAARRGGBB words), rows packed; empty: none.
    std::vector<std::uint32_t> _pixels;
    std::uint64_t _serial = 0;
    // A cairo surface over _pixels, made when a painting on the CPU first draws the frame.
    mutable cairo_surface_t* _surface = nullptr; // owned
    mutable std::uint64_t _surfaceSerial = 0;
    std::shared_ptr<GLTexture> _texture;
    GLContext* _textureContext = nullptr; // observer: the context _texture belongs to
    std::uint32_t _textureGeneration = 0;
    std::uint64_t _textureSerial = 0;
};

} // namespace platform::display
