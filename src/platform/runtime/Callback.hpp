#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace platform::runtime {

/// The engine's one comparable function type, used for every listener, deferred call and
/// tween callback. Two callbacks are the same function when they have the same owner and the
/// same member function (or the same key given by the owner), so registering twice keeps one
/// registration and removal finds the registration again.
///
/// A callback never keeps its owner alive. When the owner is held by a std::shared_ptr (it
/// derives from std::enable_shared_from_this), the callback watches it weakly and does nothing
/// once it is gone; otherwise the owner must unregister before it dies.
template <class... Args>
class Callback {
public:
    Callback() = default;

    /// A free function; its address is its identity.
    Callback(void (*fn)(Args...)) : _owner(reinterpret_cast<const void*>(fn)), _key("fn"), _fn(fn) {}

    /// `owner->method(args...)`.
    template <class T, class M>
    static Callback member(T* owner, void (M::*method)(Args...))
    {
        Callback c;
        c._owner = static_cast<const void*>(owner);
        c._key = memberKey(method);
        c._fn = [owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); };
        c.watch(owner);
        return c;
    }

    template <class T, class M>
    static Callback member(const std::shared_ptr<T>& owner, void (M::*method)(Args...))
    {
        return member(owner.get(), method);
    }

    /// A function whose identity is (owner, key): the way to make a lambda comparable.
    template <class T, class F>
    static Callback keyed(T* owner, std::string key, F&& fn)
    {
        Callback c;
        c._owner = static_cast<const void*>(owner);
        c._key = "k:" + std::move(key);
        c._fn = std::forward<F>(fn);
        c.watch(owner);
        return c;
    }

    explicit operator bool() const { return static_cast<bool>(_fn); }

    /// True when the owner was watched and has gone.
    bool expired() const { return _watched && _alive.expired(); }

    /// Calls the function; does nothing when empty or when its owner has gone.
    void operator()(Args... args) const
    {
        if (!_fn)
            return;
        if (_watched) {
            const auto keep = _alive.lock();
            if (!keep)
                return;
            _fn(std::forward<Args>(args)...);
            return;
        }
        _fn(std::forward<Args>(args)...);
    }

    bool operator==(const Callback& other) const { return _owner == other._owner && _key == other._key; }

    const void* owner() const { return _owner; }

private:
    template <class M>
    static std::string memberKey(M method)
    {
        std::array<char, sizeof(M)> bytes{};
        std::memcpy(bytes.data(), &method, sizeof(M));
        return std::string("m:") + typeid(M).name() + ':' + std::string(bytes.data(), bytes.size());
    }

    template <class T>
    void watch(T* owner)
    {
        if constexpr (requires { owner->weak_from_this(); }) {
            if (owner) {
                auto weak = owner->weak_from_this();
                if (!weak.expired()) {
                    _alive = std::weak_ptr<const void>(weak);
                    _watched = true;
                }
            }
        }
    }

    const void* _owner = nullptr;
    std::string _key;
    std::function<void(Args...)> _fn;
    std::weak_ptr<const void> _alive;
    bool _watched = false;
};

/// A function of no arguments: deferred calls, timers, tween callbacks.
using Function = Callback<>;

} // namespace platform::runtime
