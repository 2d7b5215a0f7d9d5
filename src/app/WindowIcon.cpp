/*
 * Decodes a PNG file and gives it to SDL as the window's icon, turning either failure, an
 * unreadable picture or a surface SDL cannot make, into a logged warning and false.
 */
#include "app/WindowIcon.hpp"

#include <SDL2/SDL.h>

#include "platform/display/PngCodec.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace app {

bool WindowIcon::apply(SDL_Window& window, const std::string& path)
{
    using tindrel::utils::Debugger;
    // Declared outside the try because the surface points into these pixels; the picture must live
    // until that surface is freed.
    platform::display::BitmapData picture;
    try {
        picture = platform::display::PngCodec::readFile(path);
    } catch (const platform::runtime::Error& e) {
        Debugger::logWarning(Debugger::classCaller<WindowIcon>(), std::string("No window icon: ") + e.what());
        return false;
    }
    // SDL copies the pixels into the window's icon; the surface only lends them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), picture.width(), picture.height(), 32,
                                                              picture.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Debugger::logWarning(Debugger::classCaller<WindowIcon>(), std::string("No window icon: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(&window, surface);
    // Releases the surface alone; the pixels still belong to `picture`.
    SDL_FreeSurface(surface);
    return true;
}

} // namespace app
