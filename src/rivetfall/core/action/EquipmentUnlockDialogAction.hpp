#pragma once
#include <memory>
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::data {
class BotEquipmentData;
}

namespace rivetfall::core::action {

/// The announcement of a newly available piece of equipment (the new-equipment dialog).
/// "To the Bot Lab" opens the Bot Lab's shop at the piece, highlighted, on the Bot Lab current
/// on the menu layer or a new one for the active robot; "continue" only closes the dialog.
/// Completes when the player leaves the dialog by either button. Built by code only: the
/// battle queues one for each piece that became available during a mission.
class EquipmentUnlockDialogAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    explicit EquipmentUnlockDialogAction(std::shared_ptr<data::BotEquipmentData> equipment);
    std::string qualifiedClassName() const override { return PACKAGE + "::EquipmentUnlockDialogAction"; }

    void start() override;

    const std::shared_ptr<data::BotEquipmentData>& equipment() const { return _equipment; }

  private:
    void finish();

    std::shared_ptr<data::BotEquipmentData> _equipment;
};

} // namespace rivetfall::core::action
