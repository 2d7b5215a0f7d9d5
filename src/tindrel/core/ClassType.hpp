#pragma once
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/PropertyTable.hpp"
#include "tindrel/core/ValueConversion.hpp"

namespace tindrel::core {

/// One class that data may build, as the object constructor registers it: its registry key,
/// a factory taking the descriptor's 0 to 30 arguments, and the setters and getters of the
/// members data may assign and read by name (its own and its bases'). Each registration is
/// written out explicitly:
///
///     ClassType::of<WaitAction>("com.quorvane.tindrel.core.action::WaitAction",
///                               ClassType::constructor<WaitAction, double>(),
///                               PropertyTable<WaitAction>().inherit(actionProperties()))
class ClassType {
public:
    using Factory = std::function<std::shared_ptr<platform::runtime::Object>(const platform::runtime::ValueList& args)>;
    using Setter = std::function<void(platform::runtime::Object& target, const platform::runtime::Value& value)>;
    using Getter = std::function<platform::runtime::Value(const platform::runtime::Object& target)>;

    /// qualifiedName: the dotted package path, "::" and the class name; the key is that name
    /// with its first "::" turned into ".". The factory must build a T (or a subclass of it).
    template <class T>
        requires std::derived_from<T, platform::runtime::Object>
    static ClassType of(const std::string& qualifiedName,
                        std::function<std::shared_ptr<T>(const platform::runtime::ValueList&)> factory,
                        const PropertyTable<T>& properties = {})
    {
        ClassType type;
        type._key = normalizeName(qualifiedName);
        type._className = platform::runtime::shortName(platform::runtime::demangle(typeid(T).name()));
        type._factory = [factory = std::move(factory)](const platform::runtime::ValueList& args) {
            return std::static_pointer_cast<platform::runtime::Object>(factory(args));
        };
        // Clang 14 cannot capture structured bindings, hence entry.first and entry.second.
        for (const auto& entry : properties.setters())
            type._setters[entry.first] = [setter = entry.second](platform::runtime::Object& target,
                                                                 const platform::runtime::Value& value) {
                setter(dynamic_cast<T&>(target), value);
            };
        for (const auto& entry : properties.getters())
            type._getters[entry.first] = [getter = entry.second](const platform::runtime::Object& target) {
                return getter(dynamic_cast<const T&>(target));
            };
        type._readOnly = properties.readOnlyNames();
        type._isInstance = [](const platform::runtime::Object& object) {
            return dynamic_cast<const T*>(&object) != nullptr;
        };
        return type;
    }

    /// A factory calling T's constructor with parameters of the given types, each argument
    /// converted as an assignment would (ValueConversion). `defaults` holds the values of the
    /// trailing optional parameters; fewer arguments than the required ones, or more than the
    /// constructor declares, is an error.
    template <class T, class... Params>
    static std::function<std::shared_ptr<T>(const platform::runtime::ValueList&)>
    constructor(platform::runtime::ValueList defaults = {})
    {
        static_assert(sizeof...(Params) <= 30, "data can pass at most 30 arguments");
        if (defaults.size() > sizeof...(Params))
            throw platform::runtime::Error("More defaults than parameters for " + shortNameOf<T>() + ".");
        return [defaults = std::move(defaults)](const platform::runtime::ValueList& args) {
            constexpr std::size_t declared = sizeof...(Params);
            const std::size_t required = declared - defaults.size();
            if (args.size() < required || args.size() > declared)
                throw platform::runtime::Error(argumentCountMessage(shortNameOf<T>(), required, declared, args.size()));
            return constructWith<T, Params...>(args, defaults, required, std::index_sequence_for<Params...>{});
        };
    }

    /// "com.a.b::C" becomes "com.a.b.C": the first "::" is turned into ".".
    static std::string normalizeName(std::string name)
    {
        const auto at = name.find("::");
        if (at != std::string::npos) {
            name[at] = '.';
            name.erase(at + 1, 1);
        }
        return name;
    }

    const std::string& key() const { return _key; }
    /// The C++ class's short name, for messages.
    const std::string& className() const { return _className; }
    std::shared_ptr<platform::runtime::Object> construct(const platform::runtime::ValueList& args) const
    {
        return _factory(args);
    }
    /// The setter of that member, or null when data may not assign it. The setter of a
    /// read-only member throws.
    const Setter* findProperty(const std::string& name) const
    {
        const auto it = _setters.find(name);
        return it == _setters.end() ? nullptr : &it->second;
    }
    /// The getter of that member, or null when it cannot be read by name.
    const Getter* findGetter(const std::string& name) const
    {
        const auto it = _getters.find(name);
        return it == _getters.end() ? nullptr : &it->second;
    }
    bool isReadOnly(const std::string& name) const { return _readOnly.contains(name); }
    /// Whether the object is of this class (or derives from it), so that its getters apply.
    bool isInstance(const platform::runtime::Object& object) const { return _isInstance(object); }

    const std::unordered_map<std::string, Setter>& setters() const { return _setters; }
    const std::unordered_map<std::string, Getter>& getters() const { return _getters; }

private:
    ClassType() = default;

    template <class T>
    static std::string shortNameOf()
    {
        return platform::runtime::shortName(platform::runtime::demangle(typeid(T).name()));
    }

    static std::string argumentCountMessage(const std::string& className, std::size_t required, std::size_t declared,
                                            std::size_t given)
    {
        const std::string expected =
            required == declared ? std::to_string(declared) : std::to_string(required) + " to " + std::to_string(declared);
        return "Argument count mismatch on " + className + ". Expected " + expected + ", got " + std::to_string(given) +
               ".";
    }

    template <class T, class... Params, std::size_t... I>
    static std::shared_ptr<T> constructWith(const platform::runtime::ValueList& args,
                                            const platform::runtime::ValueList& defaults, std::size_t required,
                                            std::index_sequence<I...>)
    {
        const auto arg = [&](std::size_t i) -> const platform::runtime::Value& {
            return i < args.size() ? args[i] : defaults[i - required];
        };
        static_cast<void>(arg); // unused when there are no parameters
        return std::make_shared<T>(fromValue<Params>(arg(I))...);
    }

    std::string _key;
    std::string _className;
    Factory _factory;
    std::unordered_map<std::string, Setter> _setters;
    std::unordered_map<std::string, Getter> _getters;
    std::unordered_set<std::string> _readOnly;
    std::function<bool(const platform::runtime::Object&)> _isInstance;
};

} // namespace tindrel::core
