/*
 * Builds a two-choice native dialog for a failed load, hangs it on the framework's overlay, logs
 * the error and queues a throw of the same text on the application's timers.
 */
#include "rivetfall/ui/LoadErrorDialog.hpp"

#include "platform/display/Framework.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/native/NativeChoiceDialog.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::ui {

using tindrel::ui::native::NativeChoiceDialog;

std::shared_ptr<NativeChoiceDialog> LoadErrorDialog::show(const std::string& error, const std::string& details,
                                                          std::function<void()> retry)
{
    // Empty details leave the error alone, with no trailing line break; otherwise they follow on a
    // new line.
    auto dialog = std::make_shared<NativeChoiceDialog>(
        TITLE, details.empty() ? error : error + "\n" + details,
        std::vector<NativeChoiceDialog::Choice>{
            {RETRY, std::move(retry)},
            {EXIT, [] {
                 if (auto* app = platform::runtime::Application::current())
                     app->exit(EXIT_STATUS);
             }}});
    // With no framework the dialog is not put on screen, but the error is still logged and the
    // pointer still returned.
    if (auto* framework = platform::display::Framework::current())
        framework->nativeOverlay().addChild(dialog);
    tindrel::utils::Debugger::log(dialog.get(), "Load error shown with a retry and an exit: " + error);
    // Thrown from a call of its own, so that it reaches the runtime's boundary rather than the
    // loader that reported the failure.
    if (auto* app = platform::runtime::Application::current())
        app->timers().setTimeout(0, platform::runtime::Function::keyed(&TITLE, "uncaught:" + error, [error] {
                                     // The lambda works on its own copy of the text, since the
                                     // caller's string may be gone when the timer fires.
                                     throw platform::runtime::Error(error);
                                 }));
    return dialog;
}

} // namespace rivetfall::ui
