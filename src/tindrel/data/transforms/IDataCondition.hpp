#pragma once
#include "platform/runtime/Value.hpp"

namespace tindrel::data::transforms {

/// A test on a data object.
class IDataCondition {
public:
    virtual ~IDataCondition() = default;
    virtual bool isSatisfied(const platform::runtime::Value& data) const = 0;
};

} // namespace tindrel::data::transforms
