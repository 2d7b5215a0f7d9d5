/*
 * Forwards the stored flag and position to the top-most tutorial screen between the base start and
 * the completion, all in one call.
 */
#include "rivetfall/core/action/TutorialHandAction.hpp"

#include "rivetfall/ui/screen/TutorialScreen.hpp"

namespace rivetfall::core::action {

TutorialHandAction::TutorialHandAction(bool show, double xPos, double yPos) : _show(show), _xPos(xPos), _yPos(yPos)
{
}

void TutorialHandAction::start()
{
    Action::start();
    if (const auto screen = ui::screen::TutorialScreen::topmost())
        screen->setHandPointer(_show, _xPos, _yPos);
    complete();
}

} // namespace rivetfall::core::action
