#pragma once
#include <cstdint>
#include <string>

#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data::condition {

/// Holds when whether the player's "attachPoint" is unlocked equals "unlocked".
class AttachPointCondition : public tindrel::data::condition::Condition {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.condition";
    explicit AttachPointCondition(platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::AttachPointCondition"; }
    bool isSatisfied() override;
};

} // namespace rivetfall::data::condition
