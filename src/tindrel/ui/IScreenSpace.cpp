/*
 * Picks the screen rectangle: an installed screen wins even over the object's own stage, and
 * without either the rectangle is empty.
 */
#include "tindrel/ui/IScreenSpace.hpp"

#include "platform/display/Stage.hpp"

namespace tindrel::ui {

platform::display::Rectangle IScreenSpace::boundsFor(const platform::display::DisplayObject& object)
{
    if (s_current)
        return s_current->bounds();
    if (const auto* stage = object.stage())
        return {0, 0, stage->stageWidth(), stage->stageHeight()};
    return {};
}

} // namespace tindrel::ui
