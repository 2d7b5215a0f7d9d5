#pragma once
#include "platform/runtime/Value.hpp"

namespace tindrel::data::transforms {

/// A change made to a data object in place.
class IDataTransform {
public:
    virtual ~IDataTransform() = default;
    virtual void performTransform(const platform::runtime::Value& data) = 0;
};

} // namespace tindrel::data::transforms
