#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Sends one analytics action event with its name and source ("" when none); completes at once.
class TallyraActionAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    explicit TallyraActionAction(std::string action, platform::runtime::Value source = {});
    std::string qualifiedClassName() const override { return PACKAGE + "::TallyraActionAction"; }
    void start() override;

  private:
    std::string _action;
    std::string _source;
};

} // namespace rivetfall::core::action
