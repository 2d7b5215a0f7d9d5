// libFuzzer target for the bitmap-font reader and its text layout: the XML description on a
// stand-in page, then a few texts laid out with shrinking, wrapping and each alignment. Every
// input must give a font or an engine error, and every layout must end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/runtime/Error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace platform::display;
    try {
        BitmapFont font(std::make_shared<NullTexture>(256, 256), std::string(reinterpret_cast<const char*>(data), size));
        for (const char* text : {"A", "Hello world\nsecond line", "aa Aa WWWWWWWWWWWWWWWWWWWW"}) {
            static_cast<void>(font.arrangeChars(120, 40, text, BitmapFont::NATIVE_SIZE, "left", "top", true));
            static_cast<void>(font.arrangeChars(60, 200, text, 24, "right", "bottom", false, true, 2, 1));
            static_cast<void>(font.arrangeChars(300, 30, text, 12, "center", "center", true, false, 0, 0, 9));
        }
    } catch (const platform::runtime::Error&) {
    }
    return 0;
}
