#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tindrel/animation/puppet/ComponentData.hpp"
#include "tindrel/animation/puppet/PuppetByteReader.hpp"
#include "tindrel/data/StaticData.hpp"

namespace tindrel::animation::puppet {

/// Which part definition fills each component key of a puppet's animations, and which files
/// must be loaded before the parts can be built. A static-data record under the key the file
/// names. The map owns its lists; the definitions in them are shared with its copies and with
/// the maps it was merged into. Change a copy, never a map from the store.
class AnimationComponentMap : public data::StaticData {
public:
    static inline const std::string BINARY_COMPONENT_MAP_FORMAT_V1 = "tndCompsV1";

    using Definition = std::shared_ptr<const ComponentData>;
    /// Component key to definition; a key may map to nothing.
    using ComponentList = std::map<std::string, Definition>;

    /// An empty map: the empty key, no files, no definitions, no entries.
    AnimationComponentMap() : StaticData("", {}) {}
    AnimationComponentMap(std::string key, platform::runtime::Value data)
        : StaticData(std::move(key), std::move(data))
    {
    }
    /// Reads one component-map file's layout from the reader's position. An unknown part kind
    /// throws PuppetFileError "Unknown component type: " and the code.
    static std::shared_ptr<AnimationComponentMap> read(PuppetByteReader& bytes);

    /// A new map with the empty key and its own lists, sharing the definitions.
    std::shared_ptr<AnimationComponentMap> copy() const;
    /// Takes the overlay's definitions for the keys of the switching list (component key to
    /// definition name), or, without one, for every key of the overlay whose definition the
    /// overlay defines; keys whose name the overlay lacks, and keys not named, stay as they were.
    /// Appends the overlay's required files that this map lacks.
    void merge(const AnimationComponentMap& overlay, const std::map<std::string, std::string>* switchingList = nullptr);

    void setComponentForKey(Definition definition, const std::string& key);
    void removeComponentForKey(const std::string& key);
    /// The definition under the key, or null.
    Definition getComponentForKey(const std::string& key) const;
    /// The definition of that name, or null.
    Definition getDefinition(const std::string& name) const;
    const ComponentList& componentList() const { return _componentList; }
    const std::map<std::string, Definition>& definitions() const { return _definitions; }
    std::vector<std::string>& requiredFiles() { return _requiredFiles; }
    const std::vector<std::string>& requiredFiles() const { return _requiredFiles; }

    /// Loads the required files as one load for `owner` (this map when null) and then calls
    /// onLoaded; when every file is loaded already, or there is none, calls it before returning.
    void loadRequiredFiles(const std::function<void()>& onLoaded, const void* owner = nullptr) const;

    /// For the puppet writer and tests: a definition added under its name.
    void addDefinition(Definition definition);

private:
    std::vector<std::string> _requiredFiles;
    std::map<std::string, Definition> _definitions;
    ComponentList _componentList;
};

} // namespace tindrel::animation::puppet
