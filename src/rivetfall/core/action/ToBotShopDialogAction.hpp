#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/core/action/Action.hpp"

namespace platform::display {
class DelayedCall;
}
namespace rivetfall::data {
class BotEquipmentData;
}
namespace rivetfall::ui::screen::menu {
class BotLabScreen;
}

namespace rivetfall::core::action {

/// A picture dialog whose "to the Bot Lab" button leads to one panel of the Bot Lab: the stats
/// ({"stats": true}), the shop at a piece of equipment ({"equipment": key, "highlightPurchase":
/// flag, true by default}) or the equipment of an attach point ({"attachPoint": name}); the
/// first of those keys present decides. The Bot Lab current on the menu layer is used, else a
/// new one is pushed for the active robot. Completes once the panel has been opened. Started
/// before the game's dialogs are loaded (a step that comes back with the saved game), it shows
/// its dialog once they are.
class ToBotShopDialogAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    static inline const std::string BUTTON_ID = "TO_BOT_LAB";
    static inline const std::string STINGER = "sounds/Combo_stinger_04.mp3";

    enum class Panel { NONE, STATS, SHOP, EQUIP };

    /// An "equipment" key without a record fails here, with the store's error.
    ToBotShopDialogAction(std::string title, std::string message, std::string image, platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::ToBotShopDialogAction"; }

    void start() override;
    void dispose() override;

    Panel panel() const { return _panel; }
    const std::shared_ptr<data::BotEquipmentData>& equipment() const { return _equipment; }
    const std::optional<std::string>& attachPoint() const { return _attachPoint; }
    bool highlightPurchase() const { return _highlight; }

    /// Opens the chosen panel on the Bot Lab (nothing for Panel::NONE).
    static void openPanel(ui::screen::menu::BotLabScreen& lab, Panel panel,
                          const std::shared_ptr<data::BotEquipmentData>& equipment,
                          const std::optional<std::string>& point, bool highlight);

  private:
    void showDialog();
    void stopWaiting();
    void onToBotLab();

    std::string _title;
    std::string _message;
    std::string _image;
    Panel _panel = Panel::NONE;
    std::shared_ptr<data::BotEquipmentData> _equipment;
    std::optional<std::string> _attachPoint;
    bool _highlight = true;
    std::shared_ptr<platform::display::DelayedCall> _waitForDialogs; // while the dialogs load
};

} // namespace rivetfall::core::action
