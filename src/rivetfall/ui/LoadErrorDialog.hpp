#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tindrel::ui::native {
class NativeChoiceDialog;
}

namespace rivetfall::ui {

/// What the player sees when the game's files fail to load during start-up, before the game's
/// own dialogs can be built: a dialog of the native overlay naming the error, with a button
/// that tries the load again and one that ends the game with a failure status. The error is
/// also reported on the engine's uncaught-error path (analytics, and the error console when
/// extended errors are on), from a call of its own right after, so the load that failed is
/// not cut short by it.
///
/// Ownership: the native overlay holds the dialog while it is shown; the caller may keep the
/// returned pointer to close it early. `retry` runs after the dialog has closed; a retry that
/// fails again shows a new dialog.
class LoadErrorDialog {
  public:
    static inline const std::string TITLE = "Rivetfall could not load";
    static inline const std::string RETRY = "Retry";
    static inline const std::string EXIT = "Exit";
    /// The exit status of a game ended from the dialog.
    static constexpr int EXIT_STATUS = 1;

    /// Shows `error` (the fixed error text, also the reported error's text) followed by
    /// `details` (the failed files, or nothing) and reports the error.
    static std::shared_ptr<tindrel::ui::native::NativeChoiceDialog> show(const std::string& error,
                                                                         const std::string& details,
                                                                         std::function<void()> retry);
};

} // namespace rivetfall::ui
