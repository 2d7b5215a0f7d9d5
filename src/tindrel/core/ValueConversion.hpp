#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/display/BlendMode.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace tindrel::core {

/// How a dynamic value from data becomes a typed constructor argument or property value, the
/// way an assignment to a typed variable converts: booleans by truth, integers by cutting the
/// fraction, texts by their text form (null gives ""), engine objects by class (null gives
/// none, anything else of the wrong kind is an error), blend modes by name, Value unchanged,
/// optional<X> none for null. `to` turns a member's value back into a dynamic value.
template <class T>
struct ValueConversion;

template <>
struct ValueConversion<platform::runtime::Value> {
    static platform::runtime::Value from(const platform::runtime::Value& v) { return v; }
    static platform::runtime::Value to(const platform::runtime::Value& v) { return v; }
};

template <>
struct ValueConversion<bool> {
    static bool from(const platform::runtime::Value& v) { return v.toBool(); }
    static platform::runtime::Value to(bool b) { return b; }
};

template <std::integral I>
    requires(!std::same_as<I, bool>)
struct ValueConversion<I> {
    static I from(const platform::runtime::Value& v) { return static_cast<I>(v.toInt()); }
    static platform::runtime::Value to(I i) { return i; }
};

template <std::floating_point F>
struct ValueConversion<F> {
    static F from(const platform::runtime::Value& v) { return static_cast<F>(v.toNumber()); }
    static platform::runtime::Value to(F f) { return static_cast<double>(f); }
};

template <>
struct ValueConversion<std::string> {
    static std::string from(const platform::runtime::Value& v) { return v.isNull() ? std::string() : v.toString(); }
    static platform::runtime::Value to(const std::string& s) { return s; }
};

/// Throws runtime::Error "Invalid blend mode [name]" for a name that is no mode.
template <>
struct ValueConversion<platform::display::BlendMode> {
    static platform::display::BlendMode from(const platform::runtime::Value& v)
    {
        return platform::display::blendModeFromName(ValueConversion<std::string>::from(v));
    }
    static platform::runtime::Value to(platform::display::BlendMode mode)
    {
        return platform::display::blendModeName(mode);
    }
};

template <class T>
struct ValueConversion<std::optional<T>> {
    static std::optional<T> from(const platform::runtime::Value& v)
    {
        if (v.isNull())
            return std::nullopt;
        return ValueConversion<T>::from(v);
    }
    static platform::runtime::Value to(const std::optional<T>& v)
    {
        return v ? ValueConversion<T>::to(*v) : platform::runtime::Value();
    }
};

template <class T>
    requires std::derived_from<T, platform::runtime::Object>
struct ValueConversion<std::shared_ptr<T>> {
    static std::shared_ptr<T> from(const platform::runtime::Value& v)
    {
        if (v.isNull())
            return nullptr;
        if (auto object = v.asObject<T>())
            return object;
        throw platform::runtime::Error(
            "Type Coercion failed: cannot convert " + v.toString() + " to " +
            platform::runtime::shortName(platform::runtime::demangle(typeid(T).name())) + ".");
    }
    static platform::runtime::Value to(const std::shared_ptr<T>& object) { return object; }
};

/// The conversion for a parameter or setter argument type as declared (references and const dropped).
template <class T>
auto fromValue(const platform::runtime::Value& v)
{
    return ValueConversion<std::remove_cvref_t<T>>::from(v);
}

/// A getter's result as a dynamic value.
template <class T>
platform::runtime::Value toValue(const T& v)
{
    return ValueConversion<std::remove_cvref_t<T>>::to(v);
}

} // namespace tindrel::core
