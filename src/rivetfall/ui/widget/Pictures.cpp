/*
 * Swaps a sprite's picture while keeping the size it had.
 */
#include "rivetfall/ui/widget/Pictures.hpp"

#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::widget {

void showPicture(tindrel::ui::SpriteBase& sprite, const std::string& name)
{
    // The size must be read before setImage(); a sprite without a picture has no box to keep.
    const bool sized = sprite.image() != nullptr;
    const double width = sprite.width();
    const double height = sprite.height();
    sprite.setImage(name);
    if (sized && sprite.image()) {
        sprite.setWidth(width);
        sprite.setHeight(height);
    }
}

} // namespace rivetfall::ui::widget
