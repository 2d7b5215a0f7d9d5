#pragma once
#include "platform/runtime/Value.hpp"

namespace tindrel::analytics {

/// The analytics user: whose stats every analytics record carries.
class IAnalyticsUser {
public:
    virtual ~IAnalyticsUser() = default;
    /// The object written under "user", read anew for every record.
    virtual platform::runtime::Value userStats() const = 0;
};

} // namespace tindrel::analytics
