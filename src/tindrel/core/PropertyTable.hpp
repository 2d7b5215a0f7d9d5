#pragma once
#include <concepts>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/ValueConversion.hpp"

namespace tindrel::core {

/// The public members of class T that data may reach by name: one setter per member that an
/// object descriptor's "properties" may assign, converting the dynamic value as an assignment
/// would, and one getter per member that a dotted scope key may read. A class's table starts
/// from its base's table (inherit) and adds or overrides its own members; anything not listed,
/// private and protected members included, is neither assigned nor read by name.
///
///     PropertyTable<QuadSprite>().inherit(spriteBaseProperties())
///         .property("color", &QuadSprite::color, &QuadSprite::setColor)
template <class T>
class PropertyTable {
public:
    using Setter = std::function<void(T& target, const platform::runtime::Value& value)>;
    using Getter = std::function<platform::runtime::Value(const T& target)>;

    /// A setter written by hand.
    PropertyTable& set(const std::string& name, Setter setter)
    {
        _setters[name] = std::move(setter);
        _readOnly.erase(name);
        return *this;
    }

    /// A member function `setX(V)` of T or of one of its bases.
    template <class B, class V>
        requires std::derived_from<T, B>
    PropertyTable& set(const std::string& name, void (B::*setter)(V))
    {
        return set(name, [setter](T& target, const platform::runtime::Value& value) {
            (target.*setter)(fromValue<V>(value));
        });
    }

    /// A getter written by hand.
    PropertyTable& get(const std::string& name, Getter getter)
    {
        _getters[name] = std::move(getter);
        return *this;
    }

    /// A member function `x()` of T or of one of its bases.
    template <class B, class R>
        requires std::derived_from<T, B>
    PropertyTable& get(const std::string& name, R (B::*getter)() const)
    {
        return get(name, [getter](const T& target) { return toValue((target.*getter)()); });
    }

    /// A member read through `x()` and written through `setX(V)`.
    template <class B1, class R, class B2, class V>
        requires std::derived_from<T, B1> && std::derived_from<T, B2>
    PropertyTable& property(const std::string& name, R (B1::*getter)() const, void (B2::*setter)(V))
    {
        return get(name, getter).set(name, setter);
    }

    /// A public field of T or of one of its bases, read and written.
    template <class B, class V>
        requires std::derived_from<T, B>
    PropertyTable& field(const std::string& name, V B::*member)
    {
        get(name, [member](const T& target) { return toValue(target.*member); });
        return set(name, [member](T& target, const platform::runtime::Value& value) {
            target.*member = fromValue<V>(value);
        });
    }

    /// A public member that can be read but not written: assigning it from data is an error.
    PropertyTable& readOnly(const std::string& name, Getter getter)
    {
        set(name, [name](T&, const platform::runtime::Value&) {
            throw platform::runtime::Error("Illegal write to read-only property [" + name + "] on " +
                                           platform::runtime::shortName(platform::runtime::demangle(typeid(T).name())) +
                                           ".");
        });
        _readOnly.insert(name);
        return get(name, std::move(getter));
    }

    template <class B, class R>
        requires std::derived_from<T, B>
    PropertyTable& readOnly(const std::string& name, R (B::*getter)() const)
    {
        return readOnly(name, [getter](const T& target) { return toValue((target.*getter)()); });
    }

    /// Takes every member of a base class's table; members set afterwards override them.
    template <class B>
        requires std::derived_from<T, B>
    PropertyTable& inherit(const PropertyTable<B>& base)
    {
        for (const auto& entry : base.setters())
            _setters[entry.first] = [setter = entry.second](T& target, const platform::runtime::Value& value) {
                setter(static_cast<B&>(target), value);
            };
        for (const auto& entry : base.getters())
            _getters[entry.first] = [getter = entry.second](const T& target) {
                return getter(static_cast<const B&>(target));
            };
        for (const auto& name : base.readOnlyNames())
            _readOnly.insert(name);
        return *this;
    }

    const std::unordered_map<std::string, Setter>& setters() const { return _setters; }
    const std::unordered_map<std::string, Getter>& getters() const { return _getters; }
    /// The members whose setter only refuses the write.
    const std::unordered_set<std::string>& readOnlyNames() const { return _readOnly; }

private:
    std::unordered_map<std::string, Setter> _setters;
    std::unordered_map<std::string, Getter> _getters;
    std::unordered_set<std::string> _readOnly;
};

} // namespace tindrel::core
