#pragma once
#include <string>

#include "platform/display/BitmapData.hpp"

namespace platform::display {

class GLContext;

/// Reads back what the current GL context has drawn since the last present: the frame buffer
/// becomes a bitmap (rows top down), or a PNG file.
class Screenshot {
public:
    /// The whole drawing surface.
    static BitmapData capture(const GLContext& context);
    /// A rectangle of it, in surface pixels with y down.
    static BitmapData capture(const GLContext& context, int x, int y, int width, int height);
    static void writePng(const GLContext& context, const std::string& path);
};

} // namespace platform::display
