#pragma once
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::core {

/// What data says to build: a map with "classType" (the registry key of the class; "::"
/// before the class name is accepted), optional "args" (0 to 30 constructor arguments) and
/// optional "properties" (members assigned after construction). Other members belong to
/// whoever reads the built object (layout keys and the like). The descriptor is a read-only
/// view that shares the map it was made from.
class ObjectDescriptor {
public:
    explicit ObjectDescriptor(platform::runtime::Value descriptor) : _descriptor(std::move(descriptor)) {}
    /// A descriptor built by code.
    static ObjectDescriptor make(const std::string& classType, platform::runtime::Value args = {},
                                 platform::runtime::Value properties = {});

    const platform::runtime::Value& value() const { return _descriptor; }
    /// The class name as written, or none when it is missing, null or not a text.
    std::optional<std::string> classType() const;
    /// The argument list, or null when "args" is missing, null or not a list.
    platform::runtime::Value args() const;
    /// The "properties" member as given (null when missing).
    platform::runtime::Value properties() const;

private:
    platform::runtime::Value _descriptor;
};

} // namespace tindrel::core
