#pragma once
#include <cstdint>
#include <string>

namespace rivetfall::data {

/// The player's status of each attach point, 0 hidden, 1 locked, 2 unlocked, as the equipment
/// definitions ask it. The player record implements it.
class IAttachPointStatuses {
  public:
    static constexpr std::int32_t UNLOCKED = 2;

    virtual ~IAttachPointStatuses() = default;
    virtual std::int32_t getAttachPointStatus(const std::string& point) const = 0;
};

} // namespace rivetfall::data
