/*
 * Copies pixels from the GL frame buffer into a bitmap; the whole-surface capture and writePng
 * both end up in the rectangle overload.
 */
#include "platform/display/Screenshot.hpp"

#include <GLES2/gl2.h>
#include <cstring>
#include <vector>

#include "platform/display/GLContext.hpp"
#include "platform/display/PngCodec.hpp"

namespace platform::display {

BitmapData Screenshot::capture(const GLContext& context)
{
    return capture(context, 0, 0, context.drawableWidth(), context.drawableHeight());
}

BitmapData Screenshot::capture(const GLContext& context, int x, int y, int width, int height)
{
    BitmapData bitmap(width, height);
    // An empty bitmap is returned before any GL call or buffer size is worked out.
    if (bitmap.empty())
        return bitmap;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts y from the bottom: on a surface 600 high, a rectangle at y 100 with height 50
    // starts at 600 - 100 - 50 = 450.
    glReadPixels(x, context.drawableHeight() - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom up.
    for (int r = 0; r < height; ++r)
        std::memcpy(bitmap.data() + static_cast<std::size_t>(r) * row,
                    pixels.data() + static_cast<std::size_t>(height - 1 - r) * row, row);
    return bitmap;
}

void Screenshot::writePng(const GLContext& context, const std::string& path)
{
    PngCodec::writeFile(capture(context), path);
}

} // namespace platform::display
