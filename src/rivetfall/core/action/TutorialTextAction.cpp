/*
 * Forwards the stored text id, position and size to the top-most tutorial screen, with the flag
 * choosing between show and hide, and completes in the same call.
 */
#include "rivetfall/core/action/TutorialTextAction.hpp"

#include "rivetfall/ui/screen/TutorialScreen.hpp"

namespace rivetfall::core::action {

TutorialTextAction::TutorialTextAction(bool show, std::string locId, double xPos, double yPos, double width,
                                       double height)
    : _show(show), _locId(std::move(locId)), _xPos(xPos), _yPos(yPos), _width(width), _height(height)
{
}

void TutorialTextAction::start()
{
    Action::start();
    if (const auto screen = ui::screen::TutorialScreen::topmost())
        screen->setMessage(_show, _locId, {_xPos, _yPos}, {_width, _height});
    complete();
}

} // namespace rivetfall::core::action
