/*
 * Turns a component-map file into a lookup from component key to shared part definition, and
 * combines such maps. Reading fills the definitions by name first and then resolves the entries
 * against them, so a key holds the definition itself and not its name. The two lists stay separate
 * afterwards: putting another definition under a name leaves the keys that hold the old one as
 * they are. Merging copies pointers, not definitions, from the overlay.
 */
#include "tindrel/animation/puppet/AnimationComponentMap.hpp"

#include <algorithm>

#include "tindrel/animation/puppet/IPuppetFileLoader.hpp"

namespace tindrel::animation::puppet {

namespace {

// Smallest size of one item of each counted list: a definition is at least a text and its kind
// byte, 2 + 1 = 3, and an entry two texts, 2 + 2 = 4.
constexpr std::size_t MIN_TEXT_BYTES = 2;
constexpr std::size_t MIN_DEFINITION_BYTES = 3;
constexpr std::size_t MIN_ENTRY_BYTES = 4;

ComponentData readDefinition(PuppetByteReader& bytes)
{
    ComponentData definition;
    definition.name = bytes.readText();
    const std::uint8_t kind = bytes.readUnsignedByte();
    switch (kind) {
    case static_cast<std::uint8_t>(ComponentClass::Sprite):
        definition.compClass = ComponentClass::Sprite;
        definition.textureName = bytes.readText();
        definition.offset.x = bytes.readFloat();
        definition.offset.y = bytes.readFloat();
        break;
    case static_cast<std::uint8_t>(ComponentClass::SlavePuppet):
        definition.compClass = ComponentClass::SlavePuppet;
        definition.puppetFileKey = bytes.readText();
        break;
    case static_cast<std::uint8_t>(ComponentClass::Pixel): {
        definition.compClass = ComponentClass::Pixel;
        // The file order is red, green, blue, alpha, while the packed colour has alpha on top:
        // bytes 255, 128, 0, 255 give 0xFFFF8000.
        const std::uint32_t r = bytes.readUnsignedByte(), g = bytes.readUnsignedByte(), b = bytes.readUnsignedByte();
        const std::uint32_t a = bytes.readUnsignedByte();
        definition.color = (a << 24) | (r << 16) | (g << 8) | b;
        definition.scale = bytes.readFloat();
        break;
    }
    case static_cast<std::uint8_t>(ComponentClass::ScreenTint):
        definition.compClass = ComponentClass::ScreenTint;
        break;
    case static_cast<std::uint8_t>(ComponentClass::Container):
        definition.compClass = ComponentClass::Container;
        break;
    default:
        // The fields that follow depend on the kind, so after an unknown one the start of the next
        // definition cannot be found.
        throw PuppetFileError("Unknown component type: " + std::to_string(kind));
    }
    return definition;
}

} // namespace

std::shared_ptr<AnimationComponentMap> AnimationComponentMap::read(PuppetByteReader& bytes)
{
    bytes.readUnsignedByte();
    const std::string version = bytes.readText();
    auto map = std::make_shared<AnimationComponentMap>(bytes.readText(), platform::runtime::Value());
    const std::uint8_t fileCount = bytes.readUnsignedByte();
    bytes.requireRoomFor(fileCount, MIN_TEXT_BYTES, "required files");
    for (std::uint8_t i = 0; i < fileCount; ++i)
        map->_requiredFiles.push_back(bytes.readText());
    // With any other version no definitions are read, the next u16 is the entry count, and the
    // keys that follow map to null.
    if (version == BINARY_COMPONENT_MAP_FORMAT_V1) {
        const std::uint16_t definitions = bytes.readUnsignedShort();
        bytes.requireRoomFor(definitions, MIN_DEFINITION_BYTES, "part definitions");
        for (std::uint16_t i = 0; i < definitions; ++i)
            map->addDefinition(std::make_shared<const ComponentData>(readDefinition(bytes)));
    }
    const std::uint16_t entries = bytes.readUnsignedShort();
    bytes.requireRoomFor(entries, MIN_ENTRY_BYTES, "map entries");
    for (std::uint16_t i = 0; i < entries; ++i) {
        std::string key = bytes.readText();
        const std::string definitionName = bytes.readText();
        // A name without a definition still leaves its key in the list, mapped to null; a repeated
        // key keeps its last definition.
        map->_componentList[std::move(key)] = map->getDefinition(definitionName);
    }
    return map;
}

void AnimationComponentMap::addDefinition(Definition definition)
{
    std::string name = definition->name;
    _definitions[std::move(name)] = std::move(definition);
}

std::shared_ptr<AnimationComponentMap> AnimationComponentMap::copy() const
{
    auto map = std::make_shared<AnimationComponentMap>();
    map->_requiredFiles = _requiredFiles;
    map->_definitions = _definitions;
    map->_componentList = _componentList;
    return map;
}

void AnimationComponentMap::merge(const AnimationComponentMap& overlay,
                                  const std::map<std::string, std::string>* switchingList)
{
    std::map<std::string, std::string> madeList;
    if (!switchingList) {
        // Compares pointers, not names: an entry set by hand to a definition the overlay does not
        // hold under that name is left out.
        for (const auto& [key, definition] : overlay._componentList)
            if (definition && overlay.getDefinition(definition->name) == definition)
                madeList[key] = definition->name;
        switchingList = &madeList;
    }
    // With the pair "arm" to "claw", both the name "claw" and the key "arm" now give the overlay's
    // definition, but another key here that held an older "claw" keeps the older one.
    for (const auto& [key, name] : *switchingList) {
        Definition definition = overlay.getDefinition(name);
        if (!definition)
            continue;
        _definitions[name] = definition;
        _componentList[key] = std::move(definition);
    }
    for (const std::string& file : overlay._requiredFiles)
        if (std::find(_requiredFiles.begin(), _requiredFiles.end(), file) == _requiredFiles.end())
            _requiredFiles.push_back(file);
}

// Leaves the definitions by name alone, so getDefinition does not find a definition given only
// here. A null definition keeps the key in the list, where removeComponentForKey drops it.
void AnimationComponentMap::setComponentForKey(Definition definition, const std::string& key)
{
    _componentList[key] = std::move(definition);
}

void AnimationComponentMap::removeComponentForKey(const std::string& key)
{
    _componentList.erase(key);
}

AnimationComponentMap::Definition AnimationComponentMap::getComponentForKey(const std::string& key) const
{
    const auto it = _componentList.find(key);
    return it == _componentList.end() ? nullptr : it->second;
}

AnimationComponentMap::Definition AnimationComponentMap::getDefinition(const std::string& name) const
{
    const auto it = _definitions.find(name);
    return it == _definitions.end() ? nullptr : it->second;
}

void AnimationComponentMap::loadRequiredFiles(const std::function<void()>& onLoaded, const void* owner) const
{
    IPuppetFileLoader* loader = IPuppetFileLoader::current();
    // Without an installed loader the files count as loaded, so the callback still runs.
    const bool allLoaded =
        !loader || std::all_of(_requiredFiles.begin(), _requiredFiles.end(),
                               [loader](const std::string& path) { return loader->isLoaded(path); });
    if (allLoaded) {
        if (onLoaded)
            onLoaded();
        return;
    }
    loader->load(_requiredFiles, owner ? owner : this, onLoaded);
}

} // namespace tindrel::animation::puppet
