#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/ClassType.hpp"
#include "tindrel/core/ObjectDescriptor.hpp"

namespace tindrel::core {

/// The engine's data-driven factory and the closed list of what data may build. Its
/// constructor registers the engine's classes (EngineClassTypes); a game subclass registers
/// its own after that in its constructor. Registration happens only during construction;
/// afterwards the registry does not change. The built objects belong to the caller.
///
/// The registry class in use is named by the setting objectConstructorClass and made with
/// createNamed; "ObjectConstructor" is always known, a game adds its subclass with
/// addObjectConstructorClass before the engine starts.
///
/// Each class's factory and property tables are resolved once, when it is registered (the
/// engine's once per process, shared by every registry): building an object looks its class up
/// by the name as written, without copying it, and assigns properties from the ready tables.
class ObjectConstructor {
public:
    static constexpr std::size_t MAX_ARGUMENTS = 30;

    ObjectConstructor();
    virtual ~ObjectConstructor() = default;
    ObjectConstructor(const ObjectConstructor&) = delete;
    ObjectConstructor& operator=(const ObjectConstructor&) = delete;

    /// createFromName with the descriptor's classType, args (only when a list) and properties.
    /// A descriptor without a text classType fails before anything is built.
    std::shared_ptr<platform::runtime::Object> create(const ObjectDescriptor& descriptor) const;
    std::shared_ptr<platform::runtime::Object> create(const platform::runtime::Value& descriptor) const
    {
        return create(ObjectDescriptor(descriptor));
    }
    /// Builds the class registered under the name ("::" before the class name accepted): looks
    /// it up, checks the argument count, constructs it with the arguments (a non-list means
    /// none) and assigns each member of properties (null means none). Errors of the class's
    /// constructor and setters pass to the caller; on an unknown property the object is dropped.
    std::shared_ptr<platform::runtime::Object> createFromName(const std::string& classType,
                                                              const platform::runtime::Value& args = {},
                                                              const platform::runtime::Value& properties = {}) const;

    /// The built object as T, or null when it is of another kind.
    template <class T>
    std::shared_ptr<T> createAs(const ObjectDescriptor& descriptor) const
    {
        return std::dynamic_pointer_cast<T>(create(descriptor));
    }

    /// The registered keys, in the order they were first registered.
    const std::vector<std::string>& registeredClassTypes() const { return _registrationOrder; }
    bool isRegistered(std::string_view classType) const;
    /// The class registered under the name ("::" before the class name accepted), or null.
    const ClassType* findClassType(std::string_view classType) const;

    using ObjectConstructorClass = std::function<std::shared_ptr<ObjectConstructor>()>;
    /// Makes a registry class known under the name the setting objectConstructorClass gives.
    static void addObjectConstructorClass(const std::string& name, ObjectConstructorClass factory);
    /// A new instance of the registry class of that name; throws Error for an unknown name.
    static std::shared_ptr<ObjectConstructor> createNamed(const std::string& name);

protected:
    /// Stores the class under its key; a class already under that key is replaced silently
    /// and keeps its place in the order.
    void registerClassType(ClassType type);
    void registerClassType(std::shared_ptr<const ClassType> type);

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::unordered_map<std::string, std::shared_ptr<const ClassType>, NameHash, std::equal_to<>> _supportedClasses;
    std::vector<std::string> _registrationOrder;
    // A layout builds runs of a few classes: the last two names found, as written, are compared
    // before the name is hashed.
    mutable std::array<std::pair<std::string, const ClassType*>, 2> _lastFound;
};

} // namespace tindrel::core
