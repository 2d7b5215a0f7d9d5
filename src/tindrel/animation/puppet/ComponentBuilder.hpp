#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tindrel/animation/puppet/AnimationComponentMap.hpp"
#include "tindrel/animation/puppet/ComponentData.hpp"
#include "tindrel/animation/puppet/IComponent.hpp"

namespace tindrel::data {
class StaticDataManager;
}

namespace tindrel::animation::puppet {

/// Makes the part a definition describes and hands it to a callback at once. Textures come
/// from the installed asset lookup; a sprite whose texture no loaded atlas holds becomes an
/// empty container part, silently. Slave puppets come from the static-data store; one whose
/// puppet data is missing also becomes an empty container part, with a warning logged once per
/// puppet key for this builder, and so does one that would hold its own puppet (a cycle of
/// slave parts).
class ComponentBuilder {
public:
    using Callback = std::function<void(std::shared_ptr<IComponent>)>;

    /// The store must outlive the builder; null means the store's instance at each use.
    explicit ComponentBuilder(data::StaticDataManager* store = nullptr) : _store(store) {}

    void buildComponent(const ComponentData& definition, const Callback& callback);
    /// Nothing happens for a name the map does not define.
    void buildComponentByName(const AnimationComponentMap& map, const std::string& definitionName,
                              const Callback& callback);
    /// Nothing happens for a key the map gives no definition.
    void buildComponentByKey(const AnimationComponentMap& map, const std::string& componentKey,
                             const Callback& callback);

private:
    // The puppet keys of the slave parts being built now, outermost first.
    static inline std::vector<std::string> s_building;

    data::StaticDataManager* _store;
    std::set<std::string> _warnedPuppetKeys;
};

} // namespace tindrel::animation::puppet
