#pragma once
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::core::action {

/// An engine object whose public members a dotted scope key may read by name, beyond those
/// that the object constructor's property table of its class reads.
class IScopeReadable {
public:
    virtual ~IScopeReadable() = default;
    /// The member of that name, or none when the object has no such member.
    virtual std::optional<platform::runtime::Value> getScopeMember(const std::string& name) const = 0;
};

/// Reads one segment of a dotted scope key from a value.
class ScopeReader {
public:
  /// Maps give their member (absent gives null), lists their item at a numeric index. Engine
  /// objects answer through IScopeReadable, or else through the getters of the property table
  /// that the engine's object constructor holds for their class (found by the name the object
  /// gives itself). Null, plain values and members an object does not have throw Error.
  static platform::runtime::Value readMember(const platform::runtime::Value& value, const std::string& name);
};

} // namespace tindrel::core::action
