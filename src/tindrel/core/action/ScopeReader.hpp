#pragma once
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::core::action {

/// An engine object whose public members a dotted scope key may read by name.
class IScopeReadable {
public:
    virtual ~IScopeReadable() = default;
    /// The member of that name, or none when the object has no such member.
    virtual std::optional<platform::runtime::Value> getScopeMember(const std::string& name) const = 0;
};

/// Reads one segment of a dotted scope key from a value.
class ScopeReader {
public:
    /// Maps give their member (absent gives null), lists their item at a numeric index; engine
    /// objects answer through IScopeReadable. Null, plain values and unknown object members throw Error.
    static platform::runtime::Value readMember(const platform::runtime::Value& value, const std::string& name);
};

} // namespace tindrel::core::action
