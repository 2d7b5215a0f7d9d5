#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Sends the end of one tutorial step and the start of the next as one analytics batch. The
/// numbers come from the activation script of a tutorial step, which numbers its actions of
/// this kind; anywhere else they stay 0 and nothing is sent.
class TallyraTutorialAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    static inline const std::string CHAIN_NAME = "tutorial";
    explicit TallyraTutorialAction(platform::runtime::Value endingStep = {}, platform::runtime::Value startingStep = {});
    std::string qualifiedClassName() const override { return PACKAGE + "::TallyraTutorialAction"; }
    void start() override;

    std::optional<std::string> endingStep;
    std::optional<std::string> startingStep;
    std::int32_t endingStepNum = 0;
    std::int32_t startingStepNum = 0;
    std::int32_t totalSteps = 0;
    std::string chainName;

  private:

};

} // namespace rivetfall::core::action
