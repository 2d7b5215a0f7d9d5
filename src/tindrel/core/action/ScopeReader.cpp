#include "tindrel/core/action/ScopeReader.hpp"

#include <charconv>

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"

namespace tindrel::core::action {

using platform::runtime::Error;
using platform::runtime::Object;
using platform::runtime::Value;

namespace {

/// The member read through the property table of the object's registered class, or none.
std::optional<Value> readRegisteredMember(const Object& object, const std::string& name)
{
    const auto& constructor = Engine::objectConstructorPtr();
    if (!constructor)
        return std::nullopt;
    // The engine's classes name themselves "package::Class"; the framework's keep their C++
    // names, with "::" between every namespace, and are registered with "." throughout.
    std::string key = object.qualifiedClassName();
    for (auto at = key.find("::"); at != std::string::npos; at = key.find("::", at + 1))
        key.replace(at, 2, ".");
    const ClassType* type = constructor->findClassType(key);
    // A subclass may have put another class under the key: its getters do not apply.
    if (!type || !type->isInstance(object))
        return std::nullopt;
    const ClassType::Getter* getter = type->findGetter(name);
    if (!getter)
        return std::nullopt;
    return (*getter)(object);
}

} // namespace

Value ScopeReader::readMember(const Value& value, const std::string& name)
{
    if (value.isMap())
        return value.get(name);
    if (value.isList()) {
        std::size_t index = 0;
        const auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
        if (ec != std::errc() || p != name.data() + name.size())
            return {};
        return value.at(index);
    }
    if (value.isObject()) {
        const Object& object = *value.asObjectRef();
        if (const auto* readable = dynamic_cast<const IScopeReadable*>(&object))
            if (auto member = readable->getScopeMember(name))
                return *member;
        if (auto member = readRegisteredMember(object, name))
            return *member;
        throw Error("Cannot read property [" + name + "] of object of classType [" + object.qualifiedClassName() +
                    "].");
    }
    throw Error("Cannot read property [" + name + "] of " + (value.isNull() ? "null" : value.toString()) + ".");
}

} // namespace tindrel::core::action
