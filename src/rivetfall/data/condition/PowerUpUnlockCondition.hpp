#pragma once
#include <cstdint>
#include <string>

#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data::condition {

/// Holds when the player's unlocked ("type" "unlockSlot") or owned power-up slots reach "greaterThanEqual".
class PowerUpUnlockCondition : public tindrel::data::condition::Condition {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.condition";
    explicit PowerUpUnlockCondition(platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::PowerUpUnlockCondition"; }
    bool isSatisfied() override;
};

} // namespace rivetfall::data::condition
