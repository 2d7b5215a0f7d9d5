/*
 * Declares a condition with a fixed answer: the params given to the constructor go to the base
 * class and play no part in isSatisfied().
 */
#pragma once
#include <cstdint>
#include <string>

#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data::condition {

/// Never holds.
class AlwaysFalseCondition : public tindrel::data::condition::Condition {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.condition";
    explicit AlwaysFalseCondition(platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::AlwaysFalseCondition"; }
    bool isSatisfied() override;
};

} // namespace rivetfall::data::condition
