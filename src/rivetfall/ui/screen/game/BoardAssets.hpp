#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Texture.hpp"
#include "tindrel/core/LayoutManager.hpp"

namespace rivetfall::ui::screen::game {

/// What the board's views ask of the loaded content, in one place: frame lists, layouts built by
/// name and sounds. A frame set or layout that is not loaded answers empty or null, so an effect
/// that lacks its content is left out instead of failing the board.
class BoardAssets {
  public:
    BoardAssets() = delete;

    static bool hasTexture(const std::string& name);
    /// The textures whose names begin with the prefix, in name order; empty without assets.
    static std::vector<std::shared_ptr<platform::display::Texture>> frames(const std::string& prefix);
    /// The layout built by name when it is loaded and builds a T; null otherwise.
    template <class T> static std::shared_ptr<T> createLayout(const std::string& name)
    {
        if (!hasLayout(name))
            return nullptr;
        return std::dynamic_pointer_cast<T>(tindrel::core::LayoutManager::instance().createLayout(name));
    }
    static bool hasLayout(const std::string& name);
    /// Plays the sound in "GROUP_SFX" with the already-playing rule ("restart" or "stack").
    static void playSound(const std::string& path, bool stack = false);
};

} // namespace rivetfall::ui::screen::game
