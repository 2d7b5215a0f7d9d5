#pragma once
#include <string>

#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::widget {

/// The picture a widget's sprite shows: in the box its current picture fills, so that a layout
/// sizes a picture slot once (with a stand-in picture) and every picture put there later fills
/// the same box, whatever its own size.
inline void showPicture(tindrel::ui::SpriteBase& sprite, const std::string& name)
{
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
