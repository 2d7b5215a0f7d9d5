/*
 * Chooses one of three one-button dialogs from the picture name and frame rate, then completes
 * either from the button's callback or at the end of start(). The two routes exclude each other:
 * the callback is filled in only when the action waits, and the direct completion runs only when
 * it does not.
 */
#include "rivetfall/core/action/ShowDialogAction.hpp"

#include <memory>

#include "platform/runtime/Value.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"

namespace rivetfall::core::action {

using ui::RivetfallDialogUtil;

ShowDialogAction::ShowDialogAction(std::string titleLocId, std::string messageLocId, std::string buttonLocId,
                                   std::string graphicName, bool waitForDismissal, double activationDelay, int fps)
    : _titleLocId(std::move(titleLocId)), _messageLocId(std::move(messageLocId)), _buttonLocId(std::move(buttonLocId)),
      _graphicName(std::move(graphicName)), _waitForDismissal(waitForDismissal), _activationDelay(activationDelay),
      _fps(fps)
{
}

void ShowDialogAction::start()
{
    Action::start();
    RivetfallDialogUtil::Callback dismissed;
    if (_waitForDismissal) {
        // The weak pointer keeps the callback from holding the action alive, and the running()
        // test ignores a press after the action has stopped running.
        const std::weak_ptr<platform::runtime::Object> weak = shared_from_this();
        dismissed = [weak] {
            if (const auto self = std::static_pointer_cast<ShowDialogAction>(weak.lock()); self && self->running())
                self->complete();
        };
    }
    const platform::runtime::Value noData;
    // The picture name is tested first, so an fps of 12 with an empty name still gives the text
    // dialog.
    if (_graphicName.empty())
        RivetfallDialogUtil::oneButtonDialog(_messageLocId, noData, _buttonLocId, dismissed, _activationDelay);
    else if (_fps > 0)
        RivetfallDialogUtil::oneButtonAnimatedGraphicDialog(_titleLocId, _messageLocId, noData, _graphicName, _fps,
                                                            _buttonLocId, dismissed, _activationDelay);
    else
        RivetfallDialogUtil::oneButtonGraphicDialog(_titleLocId, _messageLocId, noData, _graphicName, _buttonLocId,
                                                    dismissed, _activationDelay);
    if (!_waitForDismissal)
        complete();
}

} // namespace rivetfall::core::action
