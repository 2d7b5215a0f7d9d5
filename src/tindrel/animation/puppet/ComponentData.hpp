#pragma once
#include <cstdint>
#include <string>

#include "platform/display/Point.hpp"

namespace tindrel::animation::puppet {

/// The kinds of part a definition builds, by their code in the component-map file.
enum class ComponentClass : std::uint8_t {
    Sprite = 0,
    SlavePuppet = 1,
    Pixel = 2,
    ScreenTint = 3,
    Container = 4,
};

/// One part definition of a component map. Fields the kind does not use keep their defaults.
/// Definitions are shared by every map copied or merged from the one that read them, and
/// nothing changes one after it is read.
struct ComponentData {
    std::string name;
    ComponentClass compClass = ComponentClass::Container;
    std::string textureName;
    /// The part's origin as a fraction of its width and height.
    platform::display::Point offset;
    std::string puppetFileKey;
    /// ARGB, alpha in the top byte.
    std::uint32_t color = 0;
    double scale = 1;

    bool operator==(const ComponentData&) const = default;
};

} // namespace tindrel::animation::puppet
