#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Texture.hpp"
#include "platform/runtime/Object.hpp"

namespace tindrel::ui {

/// What sprites and widgets ask of the loaded assets: textures by name, frame lists by name
/// prefix and particle configurations. The asset manager implements it and installs itself;
/// until one is installed every lookup finds nothing. Lookups never load and never throw: a
/// missing asset is a null answer that the caller reports in its own words. getTexture may log
/// a miss as an error; a caller for whom a missing texture is normal (not loaded yet, or
/// optional) asks hasTexture first, which never logs.
class IAssetLookup {
  public:
    virtual ~IAssetLookup() = default;

    /// The texture of that name, or null.
    virtual std::shared_ptr<platform::display::Texture> getTexture(const std::string& name) = 0;
    /// Whether getTexture would find that texture; quiet either way.
    virtual bool hasTexture(const std::string& name) const = 0;
    /// The textures whose names begin with the prefix, in name order.
    virtual std::vector<std::shared_ptr<platform::display::Texture>> getTextures(const std::string& prefix) = 0;
    /// The particle configuration of that name, or null.
    virtual std::shared_ptr<platform::runtime::Object> getParticleSystem(const std::string& name) = 0;

    /// The installed lookup, or null.
    static IAssetLookup* current() { return s_current.get(); }
    /// Shares ownership with whoever installs it; null uninstalls.
    static void install(std::shared_ptr<IAssetLookup> lookup) { s_current = std::move(lookup); }

  private:
    static inline std::shared_ptr<IAssetLookup> s_current;
};

} // namespace tindrel::ui
