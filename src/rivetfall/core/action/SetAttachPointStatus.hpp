#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Sets the player's state of one attach point (0 hidden, 1 locked, 2 unlocked).
class SetAttachPointStatus : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    SetAttachPointStatus(std::string attachPoint, int status);
    std::string qualifiedClassName() const override { return PACKAGE + "::SetAttachPointStatus"; }
    void start() override;

  private:
    std::string _attachPoint;
    int _status = 0;
};

} // namespace rivetfall::core::action
