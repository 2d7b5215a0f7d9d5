/*
 * Puts a picture into a message dialog and gives it a slide-in entrance. init finds the picture
 * sprite and applies the constructor's picture name through setGraphic, which can also be called
 * later to swap the picture. When the layout has no usable "graphic" sprite, _graphic stays null
 * and the picture methods do nothing.
 */
#include "rivetfall/ui/screen/SimpleGraphicDialog.hpp"

#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/ui/transition/TransitionSlide.hpp"

namespace rivetfall::ui::screen {

using platform::runtime::Value;

SimpleGraphicDialog::SimpleGraphicDialog(std::string titleStringId, std::string contentStringId, Value contentData,
                                         std::string graphicName, std::optional<std::string> btnYesStringId,
                                         Callback yesCallback, std::optional<std::string> btnNoStringId,
                                         Callback noCallback)
    : DialogBase(std::move(titleStringId), std::move(contentStringId), std::move(contentData),
                 std::move(btnYesStringId), std::move(yesCallback), std::move(btnNoStringId), std::move(noCallback)),
      _graphicName(std::move(graphicName))
{
}

void SimpleGraphicDialog::init()
{
    _graphic = dynamic_cast<tindrel::ui::SpriteBase*>(getLayoutItem("graphic").get());
    setGraphic(_graphicName);
    DialogBase::init();
}

void SimpleGraphicDialog::setGraphic(const std::string& imageName)
{
    if (!_graphic)
        return;
    _graphic->setImage(imageName);
    // The pivot depends on the picture's size, so it is worked out again after each change.
    centrePivot();
}

void SimpleGraphicDialog::centrePivot()
{
    if (!_graphic)
        return;
    // Dividing by the scale turns the scaled size back into the sprite's own units: a width of 200
    // at scale 2 gives 200 / 2 / 2 = 50. A scale of 0 counts as 1, which avoids a division by
    // zero.
    _graphic->setPivotX(_graphic->width() / 2 / (_graphic->scaleX() == 0 ? 1 : _graphic->scaleX()));
    _graphic->setPivotY(_graphic->height() / 2 / (_graphic->scaleY() == 0 ? 1 : _graphic->scaleY()));
}

void SimpleGraphicDialog::onStartIn(platform::display::DisplayObjectContainer& parent)
{
    DialogBase::onStartIn(parent);
    const auto* properties = tindrel::Engine::properties();
    // Without engine properties the slide starts at y = 800.
    const double stageHeight = properties ? properties->stageHeight() : 800;
    auto me = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(self());
    // Built anew each time: a dialog uncovered by the one above it slides in again.
    setInTransition(std::make_shared<tindrel::ui::transition::TransitionSlide>(me, SLIDE_SECONDS, SLIDE_EASING, x(), x(),
                                                                              stageHeight, y()));
}

} // namespace rivetfall::ui::screen
