/*
 * Swaps the dialog's picture for an animated sprite that takes over its position. The rate and the
 * picture name are stored in the dialog, so each rebuild in setGraphic starts from the latest of
 * both.
 */
#include "rivetfall/ui/screen/AnimatedGraphicDialog.hpp"

#include <cmath>

#include "tindrel/ui/widget/AnimatedSprite.hpp"

namespace rivetfall::ui::screen {

using tindrel::ui::widget::AnimatedSprite;

AnimatedGraphicDialog::AnimatedGraphicDialog(std::string titleStringId, std::string contentStringId,
                                             platform::runtime::Value contentData, std::string graphicName, int fps,
                                             std::optional<std::string> btnYesStringId, Callback yesCallback,
                                             std::optional<std::string> btnNoStringId, Callback noCallback)
    : SimpleGraphicDialog(std::move(titleStringId), std::move(contentStringId), std::move(contentData),
                          std::move(graphicName), std::move(btnYesStringId), std::move(yesCallback),
                          std::move(btnNoStringId), std::move(noCallback)),
      _fps(fps)
{
}

void AnimatedGraphicDialog::setFps(int fps)
{
    _fps = fps;
    // The cast gives null when there is no picture or it is not an animation yet; the stored rate
    // then waits for the next setGraphic.
    if (auto* animation = dynamic_cast<AnimatedSprite*>(_graphic))
        animation->setFps(fps);
}

void AnimatedGraphicDialog::setGraphic(const std::string& imageName)
{
    if (!imageName.empty())
        _graphicName = imageName;
    double x = 0;
    double y = 0;
    if (_graphic) {
        // The position is read before the old picture is removed, and loses its fraction towards
        // zero: 12.7 becomes 12 and -3.5 becomes -3.
        x = std::trunc(_graphic->x());
        y = std::trunc(_graphic->y());
        _graphic->removeFromParent(true);
        _graphic = nullptr;
    }
    auto animation = std::make_shared<AnimatedSprite>();
    animation->setFps(_fps);
    if (!_graphicName.empty())
        animation->setImage(_graphicName);
    animation->setX(x);
    animation->setY(y);
    // _graphic is a plain pointer; adding the animation to the tree below keeps it alive after
    // this method returns.
    _graphic = animation.get();
    centrePivot();
    addChild(animation);
}

} // namespace rivetfall::ui::screen
