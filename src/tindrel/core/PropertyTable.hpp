#pragma once
#include <concepts>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/ValueConversion.hpp"

namespace tindrel::core {

/// The members of class T that data may assign by name (an object descriptor's "properties"):
/// one setter per name, converting the dynamic value as an assignment would. A class's table
/// starts from its base's table (inherit) and adds or overrides its own members; anything not
/// listed, private and protected members included, cannot be assigned from data.
///
///     PropertyTable<QuadSprite>().inherit(spriteBaseProperties()).set("color", &QuadSprite::setColor)
template <class T>
class PropertyTable {
public:
    using Setter = std::function<void(T& target, const platform::runtime::Value& value)>;

    /// A setter written by hand.
    PropertyTable& set(const std::string& name, Setter setter)
    {
        _setters[name] = std::move(setter);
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

    /// A public field of T or of one of its bases.
    template <class B, class V>
        requires std::derived_from<T, B>
    PropertyTable& field(const std::string& name, V B::*member)
    {
        return set(name, [member](T& target, const platform::runtime::Value& value) {
            target.*member = fromValue<V>(value);
        });
    }

    /// A public member that can be read but not written: assigning it from data is an error.
    PropertyTable& readOnly(const std::string& name)
    {
        return set(name, [name](T&, const platform::runtime::Value&) {
            throw platform::runtime::Error("Illegal write to read-only property [" + name + "] on " +
                                           platform::runtime::shortName(platform::runtime::demangle(typeid(T).name())) +
                                           ".");
        });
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
        return *this;
    }

    const std::unordered_map<std::string, Setter>& setters() const { return _setters; }

private:
    std::unordered_map<std::string, Setter> _setters;
};

} // namespace tindrel::core
