#pragma once
#include <memory>

namespace platform::display {
class NativeBitmapData;
}

namespace app {

/// The still pictures the entry class carries, drawn in code at the design stage's size: the
/// splash shown from start-up until the game has initialised, and the picture that covers the
/// stage while textures are reloaded. Each call makes a new buffer, owned by the caller.
struct RivetfallPictures {
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 800;

    static std::shared_ptr<platform::display::NativeBitmapData> splash();
    static std::shared_ptr<platform::display::NativeBitmapData> loading();
};

} // namespace app
