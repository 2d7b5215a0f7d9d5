#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::ui::dialog {
class DialogBase;
}
namespace rivetfall::data {
class BotEquipmentData;
}

namespace rivetfall::ui {

/// The one factory of the game's message dialogs. Each operation builds the dialog of its
/// layout, pushes it on the dialog layer and sets it up with its texts (localisation ids),
/// inserts, button labels, callbacks and button delay; the picture variants also show a
/// picture and may play a sound. A layout that is not preloaded yet takes the layer as a
/// placeholder, and the set-up runs once the real dialog replaces it. Holds no state; the
/// dialogs belong to the dialog layer, the callbacks to their callers.
class RivetfallDialogUtil {
  public:
    static inline const std::string ONE_BUTTON_DIALOG = "oneButtonDialog";
    static inline const std::string TWO_BUTTON_DIALOG = "twoButtonDialog";
    static inline const std::string ONE_BUTTON_GRAPHIC_DIALOG = "oneButtonGraphicDialog";
    static inline const std::string TWO_BUTTON_GRAPHIC_DIALOG = "twoButtonGraphicDialog";
    static inline const std::string ONE_BUTTON_ANIMATED_GRAPHIC_DIALOG = "oneButtonAnimatedGraphicDialog";
    static inline const std::string TWO_BUTTON_ANIMATED_GRAPHIC_DIALOG = "twoButtonAnimatedGraphicDialog";
    static inline const std::string NEW_EQUIPMENT_DIALOG = "newEquipmentDialog";
    static inline const std::string PLEASE_WAIT = "PLEASE_WAIT";
    static inline const std::string NOT_A_DIALOG = "The layout does not build a dialog: ";
    using Callback = std::function<void()>;
    using Text = std::optional<std::string>;

    /// "PLEASE_WAIT" without buttons; the caller pops it. Needs "oneButtonDialog" preloaded:
    /// while that layout still loads, the placeholder takes the layer and null is returned.
    static std::shared_ptr<tindrel::ui::dialog::DialogBase> waitDialog();
    static void oneButtonDialog(const std::string& messageId, const platform::runtime::Value& messageData,
                                const std::string& btnTextId, Callback doneCallback = {}, double activationDelay = 0);
    static void twoButtonDialog(const std::string& messageId, const platform::runtime::Value& messageData,
                                const std::string& acceptTextId, const std::string& cancelTextId,
                                Callback acceptCallback = {}, Callback cancelCallback = {},
                                double activationDelay = 0);
    static void oneButtonGraphicDialog(const std::string& titleId, const std::string& messageId,
                                       const platform::runtime::Value& messageData, const std::string& imageName,
                                       const std::string& acceptTextId, Callback acceptCallback = {},
                                       double activationDelay = 0, Text playSound = std::nullopt);
    static void twoButtonGraphicDialog(const std::string& titleId, const std::string& messageId,
                                       const platform::runtime::Value& messageData, const std::string& imageName,
                                       const std::string& acceptTextId, const std::string& cancelTextId,
                                       Callback acceptCallback = {}, Callback cancelCallback = {},
                                       double activationDelay = 0, Text playSound = std::nullopt);
    static void oneButtonAnimatedGraphicDialog(const std::string& titleId, const std::string& messageId,
                                               const platform::runtime::Value& messageData,
                                               const std::string& imageName, int fps,
                                               const std::string& acceptTextId, Callback acceptCallback = {},
                                               double activationDelay = 0, Text playSound = std::nullopt);
    static void twoButtonAnimatedGraphicDialog(const std::string& titleId, const std::string& messageId,
                                               const platform::runtime::Value& messageData,
                                               const std::string& imageName, int fps,
                                               const std::string& acceptTextId, const std::string& cancelTextId,
                                               Callback acceptCallback = {}, Callback cancelCallback = {},
                                               double activationDelay = 0, Text playSound = std::nullopt);
    /// The new-equipment announcement; the equipment record must outlive the call only.
    static void newEquipmentDialog(std::shared_ptr<const data::BotEquipmentData> equipment,
                                   Callback acceptCallback = {}, Callback cancelCallback = {});
    /// Opens the store page of the game setting "gameRatingURL" in the system's browser.
    static void openGameRatingUrl();
};

} // namespace rivetfall::ui
