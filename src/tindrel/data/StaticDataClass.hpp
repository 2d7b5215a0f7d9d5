#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/data/StaticData.hpp"

namespace tindrel::data {

/// A record class of the static-data store: which bucket its records go to, its short name
/// for log lines and errors, and how to build one from (member name, member value).
class StaticDataClass {
public:
    using Factory = std::function<std::shared_ptr<StaticData>(const std::string& key, const platform::runtime::Value& data)>;

    template <class T>
        requires std::derived_from<T, StaticData> && std::constructible_from<T, std::string, platform::runtime::Value>
    static StaticDataClass of()
    {
        return StaticDataClass(typeid(T), platform::runtime::shortName(platform::runtime::demangle(typeid(T).name())),
                               [](const std::string& key, const platform::runtime::Value& data) {
                                   return std::make_shared<T>(key, data);
                               });
    }

    std::type_index id() const { return _id; }
    const std::string& name() const { return _name; }
    /// The class as log lines and errors write it: "[class Name]".
    std::string textForm() const { return "[class " + _name + "]"; }
    std::shared_ptr<StaticData> create(const std::string& key, const platform::runtime::Value& data) const
    {
        return _factory(key, data);
    }

    bool operator==(const StaticDataClass& other) const { return _id == other._id; }

private:
    StaticDataClass(const std::type_info& id, std::string name, Factory factory)
        : _id(id), _name(std::move(name)), _factory(std::move(factory))
    {
    }

    std::type_index _id;
    std::string _name;
    Factory _factory;
};

} // namespace tindrel::data
