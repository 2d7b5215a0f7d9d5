#pragma once
#include <string>

namespace tindrel::ui {
class SpriteBase;
}

namespace rivetfall::ui::widget {

/// The picture a widget's sprite shows: in the box its current picture fills, so that a layout
/// sizes a picture slot once (with a stand-in picture) and every picture put there later fills
/// the same box, whatever its own size.
void showPicture(tindrel::ui::SpriteBase& sprite, const std::string& name);

} // namespace rivetfall::ui::widget
