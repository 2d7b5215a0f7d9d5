#pragma once
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::remote::http {

/// Base of the writers that turn a parameter object into request text. No state.
class Writer {
public:
    virtual ~Writer() = default;
    /// The base raises an error: a writer must say how it writes.
    virtual std::string writeData(const platform::runtime::Value& params);
};

} // namespace tindrel::remote::http
