#pragma once
#include <cstdint>

#include "platform/runtime/Value.hpp"
#include "platform/runtime/Object.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace tindrel::data::condition {

/// The progress record of a condition, saved with the player's data. The base saves nothing.
class ConditionInfo : public platform::runtime::Object, public serialization::ISerializable {
public:
    platform::runtime::Value serialize() const override { return {}; }
    void deserialize(const platform::runtime::Value&) override {}
};

} // namespace tindrel::data::condition
