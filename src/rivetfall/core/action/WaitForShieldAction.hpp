#pragma once
#include <string>
#include <vector>

#include "tindrel/core/action/WaitForEventAction.hpp"

namespace rivetfall::core::action {

/// The base of the two shield waits: "SHIELD_CHANGED" of one player whose shield type is one
/// of the names given ("normal", "physical", "elemental" joined by "||"; any other name stands
/// for -1, which no shield has) and whose delta has the sign the kind waits for.
class WaitForShieldAction : public tindrel::core::action::WaitForEventAction {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    WaitForShieldAction(const std::string& type, int playerId, bool rising);
    /// The shield types, in the order named.
    const std::vector<int>& shieldTypes() const { return _types; }
    static int shieldTypeOf(const std::string& name);

  protected:
    void onEvent(platform::display::Event& event) override;

  private:
    std::vector<int> _types;
    int _playerId = 0;
    bool _rising = true;
};

/// Waits for the first rise of one of the named shields of that player.
class WaitForShieldActivatedAction : public WaitForShieldAction {
  public:
    WaitForShieldActivatedAction(const std::string& type, int playerId) : WaitForShieldAction(type, playerId, true) {}
    std::string qualifiedClassName() const override { return PACKAGE + "::WaitForShieldActivatedAction"; }
};

/// Waits for the first fall of one of the named shields of that player.
class WaitForShieldHitAction : public WaitForShieldAction {
  public:
    WaitForShieldHitAction(const std::string& type, int playerId) : WaitForShieldAction(type, playerId, false) {}
    std::string qualifiedClassName() const override { return PACKAGE + "::WaitForShieldHitAction"; }
};

} // namespace rivetfall::core::action
