#pragma once
// The built robot puppets of a content folder, wearing their base items, with the robot and
// shield atlases on a GL context: what the robot sheet draws and the robot benchmark times.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/GLContext.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/animation/puppet/Puppet.hpp"
#include "tindrel/core/GameLoop.hpp"

namespace tindrel::data {
class StaticData;
}

namespace robotsheet {

class AtlasLookup;

/// Reads the puppets and atlases from the built content folder, the robot types ("robots.json")
/// and items ("botEquipment.json") from the readable data folder; textures go on the context,
/// which must outlive this. While it lives it is
/// the engine's game loop and the installed asset lookup (one at a time).
class BuiltRobots {
  public:
    static constexpr int FPS = 24;
    static inline const std::vector<std::string> ATLASES = {"textures/shared/robots", "textures/shared/fx_sheet"};

    BuiltRobots(const std::string& contentDir, const std::string& dataDir, platform::display::GLContext& context);
    ~BuiltRobots();
    BuiltRobots(const BuiltRobots&) = delete;
    BuiltRobots& operator=(const BuiltRobots&) = delete;

    /// The robot types in the content's order.
    const std::vector<std::string>& types() const { return _types; }
    /// A ready puppet of the type wearing its base items, at its natural size.
    std::shared_ptr<tindrel::animation::puppet::Puppet> robot(const std::string& type);
    /// The puppet shown at the scale (mirrored for the enemy) standing at the point, posed at the
    /// animation's frame.
    std::shared_ptr<tindrel::animation::puppet::Puppet> pose(const std::string& type, const std::string& animation,
                                                             int frame, double x, double y, double scale,
                                                             bool enemy = false);
    std::shared_ptr<platform::display::Texture> texture(const std::string& name) const;

  private:
    std::shared_ptr<tindrel::data::StaticData> readPuppetFile(const std::string& path);

    std::string _content;
    platform::runtime::Value _robots;
    platform::runtime::Value _equipment;
    std::vector<std::string> _types;
    platform::runtime::ManualClock _clock;
    tindrel::core::GameLoop _loop{_clock, nullptr, 30, true};
    std::shared_ptr<AtlasLookup> _lookup;
};

} // namespace robotsheet
