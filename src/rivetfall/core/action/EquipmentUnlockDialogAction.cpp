/*
 * Shows the new-equipment dialog and stays running until one of its two buttons calls back; the
 * first button also opens the Bot Lab's shop panel at the piece.
 */
#include "rivetfall/core/action/EquipmentUnlockDialogAction.hpp"

#include "rivetfall/core/action/ToBotShopDialogAction.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"

namespace rivetfall::core::action {

using ui::screen::menu::BotLabScreen;

EquipmentUnlockDialogAction::EquipmentUnlockDialogAction(std::shared_ptr<data::BotEquipmentData> equipment)
    : _equipment(std::move(equipment))
{
}

void EquipmentUnlockDialogAction::start()
{
    Action::start();
    if (!_equipment) {
        complete();
        return;
    }
    // The callbacks hold the action weakly, so the dialog does not keep it alive and a press after
    // it is gone does nothing.
    const std::weak_ptr<platform::runtime::Object> weak = shared_from_this();
    ui::RivetfallDialogUtil::newEquipmentDialog(
        _equipment,
        [weak] {
            const auto self = std::static_pointer_cast<EquipmentUnlockDialogAction>(weak.lock());
            if (!self || !self->running())
                return;
            // The lambda below gets its own share of the equipment, so it does not depend on the
            // action still existing when it runs.
            const auto equipment = self->_equipment;
            BotLabScreen::pushForActiveRobot([equipment](BotLabScreen& lab) {
                ToBotShopDialogAction::openPanel(lab, ToBotShopDialogAction::Panel::SHOP, equipment, std::nullopt,
                                                 true);
            });
            self->finish();
        },
        [weak] {
            if (const auto self = std::static_pointer_cast<EquipmentUnlockDialogAction>(weak.lock()))
                self->finish();
        });
}

void EquipmentUnlockDialogAction::finish()
{
    // Keeps a second button call from completing the action twice.
    if (running())
        complete();
}

} // namespace rivetfall::core::action
