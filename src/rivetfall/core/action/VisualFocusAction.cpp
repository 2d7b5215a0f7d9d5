/*
 * Forwards the stored flag, position and area size to the top-most tutorial screen, then completes
 * in the same call, also when there is no such screen.
 */
#include "rivetfall/core/action/VisualFocusAction.hpp"

#include "rivetfall/ui/screen/TutorialScreen.hpp"

namespace rivetfall::core::action {

VisualFocusAction::VisualFocusAction(bool show, double xPos, double yPos, double areaWidth, double areaHeight)
    : _show(show), _xPos(xPos), _yPos(yPos), _areaWidth(areaWidth), _areaHeight(areaHeight)
{
}

void VisualFocusAction::start()
{
    Action::start();
    if (const auto screen = ui::screen::TutorialScreen::topmost())
        screen->setVisualFocusWidget(_show, _xPos, _yPos, _areaWidth, _areaHeight);
    complete();
}

} // namespace rivetfall::core::action
