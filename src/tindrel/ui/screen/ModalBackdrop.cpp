/*
 * Takes its size, position and the current defaults at construction; later setDefaults calls leave
 * it unchanged.
 */
#include "tindrel/ui/screen/ModalBackdrop.hpp"

namespace tindrel::ui::screen {

ModalBackdrop::ModalBackdrop(const platform::display::Rectangle& area, bool visible)
    : Quad(area.width, area.height, s_defaultColor)
{
    setX(area.x);
    setY(area.y);
    setAlpha(visible ? s_defaultAlpha : 0);
}

} // namespace tindrel::ui::screen
