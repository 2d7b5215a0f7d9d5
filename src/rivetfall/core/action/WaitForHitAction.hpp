#pragma once
#include "tindrel/core/action/WaitForEventAction.hpp"

namespace rivetfall::core::action {

/// Waits for the first "HEALTH_CHANGED" of that player whose delta is below 0.
class WaitForHitAction : public tindrel::core::action::WaitForEventAction {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    explicit WaitForHitAction(int playerId);
    std::string qualifiedClassName() const override { return PACKAGE + "::WaitForHitAction"; }

  protected:
    void onEvent(platform::display::Event& event) override;

  private:
    int _playerId = 0;
};

} // namespace rivetfall::core::action
