#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Framework.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderSupport.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/IScreenSpace.hpp"

namespace tools {

/// What a layout needs to build without a window or an asset manager: a display framework on
/// the null renderer, stand-in textures of one size, the stage as the screen, and the object
/// constructor. It installs them for its lifetime and removes them when it goes; layouts built
/// meanwhile must be disposed before it.
class HeadlessLayout {
public:
    HeadlessLayout(double stageWidth, double stageHeight, double textureWidth, double textureHeight)
        : _framework(nullptr, stageWidth, stageHeight)
    {
        tindrel::ui::IAssetLookup::install(std::make_shared<StandInAssets>(textureWidth, textureHeight));
        tindrel::ui::IScreenSpace::install(std::make_shared<StageScreen>(stageWidth, stageHeight));
        tindrel::Engine::setObjectConstructor(std::make_shared<tindrel::core::ObjectConstructor>());
    }
    ~HeadlessLayout()
    {
        tindrel::Engine::setObjectConstructor(nullptr);
        tindrel::ui::IScreenSpace::install(nullptr);
        tindrel::ui::IAssetLookup::install(nullptr);
    }
    HeadlessLayout(const HeadlessLayout&) = delete;
    HeadlessLayout& operator=(const HeadlessLayout&) = delete;

private:
    /// Every texture exists, blank, at one size; an animation finds one frame.
    class StandInAssets : public tindrel::ui::IAssetLookup {
    public:
        StandInAssets(double width, double height)
            : _texture(std::make_shared<platform::display::NullTexture>(width, height))
        {
        }
        std::shared_ptr<platform::display::Texture> getTexture(const std::string&) override { return _texture; }
        bool hasTexture(const std::string&) const override { return true; }
        std::vector<std::shared_ptr<platform::display::Texture>> getTextures(const std::string&) override
        {
            return {_texture};
        }
        std::shared_ptr<platform::runtime::Object> getParticleSystem(const std::string&) override { return nullptr; }

    private:
        std::shared_ptr<platform::display::Texture> _texture;
    };

    /// The stage is the screen; nothing counts as a screen layer.
    class StageScreen : public tindrel::ui::IScreenSpace {
    public:
        StageScreen(double width, double height) : _width(width), _height(height) {}
        platform::display::Rectangle bounds() const override { return {0, 0, _width, _height}; }
        bool isScreenLayer(const platform::display::DisplayObject*) const override { return false; }

    private:
        double _width;
        double _height;
    };

    platform::display::Framework _framework;
};

} // namespace tools
