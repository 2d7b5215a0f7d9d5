#pragma once
#include <cstdint>
#include <string>

#include "tindrel/data/condition/Condition.hpp"
#include "platform/display/EventDispatcher.hpp"
#include "tindrel/utils/Comparison.hpp"

namespace rivetfall::data::condition {

/// Compares the active robot's level with "level" by the operator named in "comparison"; never holds without an active robot. Re-tested on "ROBOT_LEVEL_UP_COMPLETE".
class LevelCondition : public tindrel::data::condition::Condition {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.condition";
    explicit LevelCondition(platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::LevelCondition"; }
    bool isSatisfied() override;
    void addEventListeners(const ChangeCallback& callback) override;
    void removeEventListeners(const ChangeCallback& callback) override;

private:
    platform::display::EventListener _relay;
    std::int32_t _level = 0;
    tindrel::utils::Comparison::Test _comparison = nullptr;
};

} // namespace rivetfall::data::condition
