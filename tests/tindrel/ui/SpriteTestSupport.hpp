/*
 * Replaces the process-wide asset and screen lookups with in-memory fakes, so sprite code can run
 * without real assets or a display. Constructing the environment installs both fakes and redirects
 * the debugger's output into a list; destroying it clears all three hooks. A test fills the fakes
 * through the environment's public members, and code under test meets the same objects through the
 * installed interfaces. Since the hooks are static, two environments must not overlap: the first
 * one destroyed would uninstall the other's fakes as well.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/NullTexture.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/IScreenSpace.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::testing {

/// Textures by name, standing in for the asset manager.
class FakeAssets : public IAssetLookup {
  public:
    // Adding a name again replaces the map entry; holders of the earlier texture keep that object.
    std::shared_ptr<platform::display::Texture> add(const std::string& name, double width, double height)
    {
        auto texture = std::make_shared<platform::display::NullTexture>(width, height);
        textures[name] = texture;
        return texture;
    }
    // An unknown name yields null and leaves the map unchanged, which indexing with [] would not.
    std::shared_ptr<platform::display::Texture> getTexture(const std::string& name) override
    {
        const auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second;
    }
    bool hasTexture(const std::string& name) const override { return textures.contains(name); }
    // Results follow the map's name order, not the order of adding, and an empty prefix matches
    // every texture.
    std::vector<std::shared_ptr<platform::display::Texture>> getTextures(const std::string& prefix) override
    {
        std::vector<std::shared_ptr<platform::display::Texture>> found;
        for (const auto& [name, texture] : textures)
            if (name.starts_with(prefix))
                found.push_back(texture);
        return found;
    }
    std::shared_ptr<platform::runtime::Object> getParticleSystem(const std::string& name) override
    {
        const auto it = particleSystems.find(name);
        return it == particleSystems.end() ? nullptr : it->second;
    }

    std::map<std::string, std::shared_ptr<platform::display::Texture>> textures;
    /// Particle configs by name; none unless a test adds them.
    std::map<std::string, std::shared_ptr<platform::runtime::Object>> particleSystems;
};

/// A fixed screen rectangle and a set of containers that count as screen layers.
class FakeScreen : public IScreenSpace {
  public:
    FakeScreen(double width, double height) : rect{0, 0, width, height} {}
    platform::display::Rectangle bounds() const override { return rect; }
    // Compares by pointer identity; with the initially empty list no object counts as a layer.
    bool isScreenLayer(const platform::display::DisplayObject* object) const override
    {
        for (const auto* layer : layers)
            if (layer == object)
                return true;
        return false;
    }

    platform::display::Rectangle rect;
    std::vector<const platform::display::DisplayObject*> layers;
};

/// Installs the fakes and captures log lines for one test; uninstalls them afterwards.
class SpriteEnvironment {
  public:
    SpriteEnvironment()
    {
        IAssetLookup::install(assets);
        IScreenSpace::install(screen);
        utils::Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The body runs before the members are destroyed, so the sink that captured this is gone
    // before lines is.
    ~SpriteEnvironment()
    {
        utils::Debugger::setSink(nullptr);
        IScreenSpace::install(nullptr);
        IAssetLookup::install(nullptr);
    }
    // A copy would leave the sink writing to the original's lines, and its destructor would
    // uninstall the shared hooks early.
    SpriteEnvironment(const SpriteEnvironment&) = delete;
    SpriteEnvironment& operator=(const SpriteEnvironment&) = delete;

    std::shared_ptr<FakeAssets> assets = std::make_shared<FakeAssets>();
    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>(1280, 800);
    std::vector<std::string> lines;
};

} // namespace tindrel::ui::testing
