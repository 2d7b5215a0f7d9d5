#pragma once
#include <functional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace rivetfall::ui {

/// The game's message dialogs on the dialog layer, built from the layouts "oneButtonDialog"
/// and "twoButtonDialog": a translated message and one or two buttons, each calling its
/// callback (either may be empty) before the dialog goes.
class RivetfallDialogUtil {
  public:
    static inline const std::string ONE_BUTTON_DIALOG = "oneButtonDialog";
    static inline const std::string TWO_BUTTON_DIALOG = "twoButtonDialog";
    static inline const std::string NOT_A_DIALOG = "The layout does not build a dialog: ";
    using Callback = std::function<void()>;

    static void oneButtonDialog(const std::string& messageKey, const platform::runtime::Value& messageData,
                                const std::string& buttonKey, Callback callback);
    static void twoButtonDialog(const std::string& messageKey, const platform::runtime::Value& messageData,
                                const std::string& acceptKey, const std::string& cancelKey, Callback accept,
                                Callback cancel);
    /// Opens the store page of the game setting "gameRatingURL" in the system's browser.
    static void openGameRatingUrl();
};

} // namespace rivetfall::ui
