#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace tindrel::utils {

/// The engine's one logger: static members only. It decides whether a line is written and
/// formats it as "[LEVEL][ShortClassName] text"; the sink (standard error unless replaced)
/// writes it. A caller is either an object (the usual case: code passes `this`) or a class
/// (static code passes classCaller<T>()); the caller filter matches by identity.
class Debugger {
public:
    static inline const std::string LEVEL_INFO = "INFO";
    static inline const std::string LEVEL_WARNING = "WARNING";
    static inline const std::string LEVEL_ERROR = "ERROR";
    static constexpr std::int32_t VERBOSITY_ERROR = 0;
    static constexpr std::int32_t VERBOSITY_WARNING = 1;
    static constexpr std::int32_t VERBOSITY_ALL = 2;

    /// Who a line is written for: an identity for the filter and the caller's class.
    struct Caller {
        const void* identity = nullptr;
        const std::type_info* type = nullptr;
        bool operator==(const Caller& other) const { return identity == other.identity; }
    };

    template <class T>
    static Caller callerOf(const T* object)
    {
        if (!object)
            return {};
        if constexpr (std::is_polymorphic_v<T>)
            return {dynamic_cast<const void*>(object), &typeid(*object)};
        else
            return {object, &typeid(T)};
    }
    /// The class itself as caller (for static code); it matches only that class in the filter.
    template <class T>
    static Caller classCaller()
    {
        return {&typeid(T), &typeid(T)};
    }

    // Master switch, verbosity and caller filter; the engine root sets the first two from the settings.
    static inline bool enabled = true;
    static inline std::int32_t verbosity = VERBOSITY_ALL;
    static inline std::optional<Caller> specificCaller;

    static void log(const Caller& caller, const std::string& text, const std::string& level = LEVEL_INFO);
    static void logWarning(const Caller& caller, const std::string& text) { log(caller, text, LEVEL_WARNING); }
    static void logError(const Caller& caller, const std::string& text) { log(caller, text, LEVEL_ERROR); }

    template <class T>
    static void log(const T* caller, const std::string& text, const std::string& level = LEVEL_INFO)
    {
        log(callerOf(caller), text, level);
    }
    template <class T>
    static void logWarning(const T* caller, const std::string& text)
    {
        log(callerOf(caller), text, LEVEL_WARNING);
    }
    template <class T>
    static void logError(const T* caller, const std::string& text)
    {
        log(callerOf(caller), text, LEVEL_ERROR);
    }
    static void log(std::nullptr_t, const std::string& text, const std::string& level = LEVEL_INFO)
    {
        log(Caller{}, text, level);
    }

    /// "@" and hexadecimal digits, equal for the same live object; none for null. A polymorphic
    /// object hashes as its most-derived object, whichever base it is seen through.
    template <class T>
    static std::optional<std::string> getObjectMemoryHash(const T* object)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return memoryHashOfAddress(dynamic_cast<const void*>(object));
        else
            return memoryHashOfAddress(object);
    }
    static std::optional<std::string> getObjectMemoryHash(std::nullptr_t) { return std::nullopt; }

    /// Replaces where lines go (tests capture them); an empty sink restores standard error.
    using Sink = std::function<void(const std::string& line)>;
    static void setSink(Sink sink);

private:
    static std::optional<std::string> memoryHashOfAddress(const void* object);

public:
    /// The short class name used in lines: the part after the last "::", or "null".
    static std::string shortNameOf(const Caller& caller);
};

} // namespace tindrel::utils
