#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// The battle board turns every tile of one type into another.
class ConvertTilesAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    ConvertTilesAction(int fromType, int toType);
    std::string qualifiedClassName() const override { return PACKAGE + "::ConvertTilesAction"; }
    void start() override;

  private:
    int _fromType = 0;
    int _toType = 0;
};

} // namespace rivetfall::core::action
