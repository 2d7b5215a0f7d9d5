#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace tindrel {

class PlatformProperties;
class TindrelProperties;

namespace social {
class IFacebook;
}

namespace core {
class GameLoop;
class ObjectConstructor;
} // namespace core

/// The engine-wide services that every part reaches through it (the engine settings, the game
/// loop and the object constructor). Start-up installs them through the display root,
/// EngineRoot; tests install their own. This header stays free of display headers: the game's
/// rules include it.
class Engine {
public:
    /// The asset manager's set-up, given `createMipMaps`; the root's init calls it after the
    /// screen layers exist and before the game loop. None: nothing to set up.
    using AssetManagerInitializer = std::function<void(bool createMipMaps)>;
    static const AssetManagerInitializer& assetManagerInitializer() { return s_assetManagerInitializer; }
    static void setAssetManagerInitializer(AssetManagerInitializer initializer)
    {
        s_assetManagerInitializer = std::move(initializer);
    }
    /// The colour of the running framework's stage and of the settings' native stage.
    static void setBgColor(std::uint32_t color);

    /// The engine settings, or null before start-up. Parts that follow a setting read it here
    /// at each use rather than keeping a copy.
    static TindrelProperties* properties() { return s_properties; }
    /// Not owned: whoever installs the settings keeps them alive until it installs null.
    static void setProperties(TindrelProperties* properties) { s_properties = properties; }

    /// The platform record, or null before start-up.
    static PlatformProperties* platformProperties() { return s_platformProperties; }
    /// Not owned: whoever installs the record keeps it alive until it installs null.
    static void setPlatformProperties(PlatformProperties* properties) { s_platformProperties = properties; }

    /// The running game loop, or null before start-up.
    static core::GameLoop* gameLoop() { return s_gameLoop; }
    /// Not owned: whoever installs the loop keeps it alive until it installs null.
    static void setGameLoop(core::GameLoop* loop) { s_gameLoop = loop; }

    /// The social platform the engine root chose when it was made, or null before.
    static const std::shared_ptr<social::IFacebook>& socialPlatform() { return s_socialPlatform; }
    static void setSocialPlatform(std::shared_ptr<social::IFacebook> platform) { s_socialPlatform = std::move(platform); }

    /// The object constructor; throws Error when none is installed.
    static core::ObjectConstructor& objectConstructor();
    static const std::shared_ptr<core::ObjectConstructor>& objectConstructorPtr() { return s_objectConstructor; }
    static void setObjectConstructor(std::shared_ptr<core::ObjectConstructor> constructor);
    /// Builds an object descriptor with the installed object constructor. Code that must not
    /// see the registry's headers (the game's rules) builds its data-driven objects here.
    static std::shared_ptr<platform::runtime::Object> createObject(const platform::runtime::Value& descriptor);

private:
    static inline AssetManagerInitializer s_assetManagerInitializer;
    static inline TindrelProperties* s_properties = nullptr;
    static inline PlatformProperties* s_platformProperties = nullptr;
    static inline core::GameLoop* s_gameLoop = nullptr;
    static inline std::shared_ptr<core::ObjectConstructor> s_objectConstructor;
    static inline std::shared_ptr<social::IFacebook> s_socialPlatform;
};

} // namespace tindrel
