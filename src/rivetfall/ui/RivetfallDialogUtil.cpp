#include "rivetfall/ui/RivetfallDialogUtil.hpp"

#include <SDL.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::ui {

using tindrel::core::ScreenManager;
using tindrel::ui::dialog::DialogBase;

namespace {
void push(const std::string& layout, const std::string& messageKey, const platform::runtime::Value& messageData,
          const std::string& yesKey, RivetfallDialogUtil::Callback yes, std::optional<std::string> noKey,
          RivetfallDialogUtil::Callback no)
{
    auto screen = tindrel::core::LayoutManager::instance().createScreen(layout);
    // A layout not preloaded comes through a proxy: the dialog is set up once it is built.
    ScreenManager::instance().pushScreen(
        ScreenManager::SCREEN_LAYER_DIALOG, screen,
        [layout, messageKey, messageData, yesKey, yes, noKey, no](const ScreenManager::Screen& available) {
            auto* dialog = dynamic_cast<DialogBase*>(available.get());
            if (!dialog)
                throw platform::runtime::Error(RivetfallDialogUtil::NOT_A_DIALOG + layout);
            dialog->setup("", messageKey, messageData, yesKey, yes, noKey, no);
        });
}
} // namespace

void RivetfallDialogUtil::oneButtonDialog(const std::string& messageKey, const platform::runtime::Value& messageData,
                                          const std::string& buttonKey, Callback callback)
{
    push(ONE_BUTTON_DIALOG, messageKey, messageData, buttonKey, std::move(callback), std::nullopt, {});
}

void RivetfallDialogUtil::twoButtonDialog(const std::string& messageKey, const platform::runtime::Value& messageData,
                                          const std::string& acceptKey, const std::string& cancelKey, Callback accept,
                                          Callback cancel)
{
    push(TWO_BUTTON_DIALOG, messageKey, messageData, acceptKey, std::move(accept), cancelKey, std::move(cancel));
}

void RivetfallDialogUtil::openGameRatingUrl()
{
    const auto* properties = tindrel::Engine::properties();
    const auto url = properties ? properties->gameSettings.get("gameRatingURL").toString() : std::string();
    if (url.empty() || SDL_OpenURL(url.c_str()) != 0)
        // The link comes from the settings file, whose values are never logged.
        tindrel::utils::Debugger::logWarning(properties, "Could not open the store page [gameRatingURL]");
}

} // namespace rivetfall::ui
