#pragma once
#include "platform/runtime/Value.hpp"

namespace tindrel::data::serialization {

/// An object that writes its state to a plain JSON-compatible record and restores it from one.
class ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual platform::runtime::Value serialize() const = 0;
    virtual void deserialize(const platform::runtime::Value& data) = 0;
};

} // namespace tindrel::data::serialization
