/*
 * Turns a part definition into a live component and passes it to the callback before returning.
 * The lookups by name and by key both end in buildComponent, which picks the component by the
 * definition's kind. Where a texture or puppet cannot be had, an empty container takes the part's
 * place, so the callback still gets a component. A list of puppet keys shared by all builders
 * tracks the slave parts under construction and stops a puppet from nesting in itself.
 */
#include "tindrel/animation/puppet/ComponentBuilder.hpp"

#include <algorithm>

#include "tindrel/animation/puppet/ContainerComponent.hpp"
#include "tindrel/animation/puppet/PixelComponent.hpp"
#include "tindrel/animation/puppet/PuppetData.hpp"
#include "tindrel/animation/puppet/ScreenTintComponent.hpp"
#include "tindrel/animation/puppet/SlavePuppetComponent.hpp"
#include "tindrel/animation/puppet/SpriteComponent.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::animation::puppet {

void ComponentBuilder::buildComponent(const ComponentData& definition, const Callback& callback)
{
    std::shared_ptr<IComponent> component;
    switch (definition.compClass) {
    case ComponentClass::Sprite: {
        ui::IAssetLookup* assets = ui::IAssetLookup::current();
        auto texture = assets && assets->hasTexture(definition.textureName) ? assets->getTexture(definition.textureName)
                                                                            : nullptr;
        if (texture)
            component = std::make_shared<SpriteComponent>(std::move(texture), definition.offset);
        else
            component = std::make_shared<ContainerComponent>();
        break;
    }
    case ComponentClass::SlavePuppet: {
        data::StaticDataManager& store = _store ? *_store : data::StaticDataManager::instance();
        // The list is static so that builders at deeper levels see the same keys. While A is being
        // built and, inside it, B, a slave part of B that names A is found here and becomes a
        // container.
        const bool inside = std::find(s_building.begin(), s_building.end(), definition.puppetFileKey) != s_building.end();
        if (inside) {
            // A puppet that holds itself, directly or through its slaves, would be built forever.
            utils::Debugger::logWarning(utils::Debugger::classCaller<ComponentBuilder>(),
                                        "Slave part " + definition.name + " would hold its own puppet: " +
                                            definition.puppetFileKey);
            component = std::make_shared<ContainerComponent>();
        } else if (store.hasStaticData<PuppetData>(definition.puppetFileKey)) {
            s_building.push_back(definition.puppetFileKey);
            try {
                component = std::make_shared<SlavePuppetComponent>(
                    store.getStaticData<PuppetData>(definition.puppetFileKey));
            } catch (...) {
                // The key must come off on failure too; left behind, it would make each later
                // build of this puppet look like a cycle.
                s_building.pop_back();
                throw;
            }
            s_building.pop_back();
        } else {
            // A robot missing one slave part still shows the rest of itself.
            if (_warnedPuppetKeys.insert(definition.puppetFileKey).second)
                utils::Debugger::logWarning(utils::Debugger::classCaller<ComponentBuilder>(),
                                            "Missing puppet data for slave part " + definition.name + ": " +
                                                definition.puppetFileKey);
            component = std::make_shared<ContainerComponent>();
        }
        break;
    }
    case ComponentClass::Pixel:
        component = std::make_shared<PixelComponent>(definition.scale, definition.color);
        break;
    case ComponentClass::ScreenTint:
        component = std::make_shared<ScreenTintComponent>();
        break;
    case ComponentClass::Container:
        component = std::make_shared<ContainerComponent>();
        break;
    }
    // Runs after this part's key has left the list, so a callback that builds the same puppet
    // again is not taken for a cycle by it.
    callback(std::move(component));
}

void ComponentBuilder::buildComponentByName(const AnimationComponentMap& map, const std::string& definitionName,
                                            const Callback& callback)
{
    if (const auto definition = map.getDefinition(definitionName))
        buildComponent(*definition, callback);
}

// A key that is absent and a key mapped to null end alike: the callback is not called at all,
// rather than called with null.
void ComponentBuilder::buildComponentByKey(const AnimationComponentMap& map, const std::string& componentKey,
                                           const Callback& callback)
{
    if (const auto definition = map.getComponentForKey(componentKey))
        buildComponent(*definition, callback);
}

} // namespace tindrel::animation::puppet
