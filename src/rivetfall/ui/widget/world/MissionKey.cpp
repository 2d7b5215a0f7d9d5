/*
 * Switches between two key pictures, with the filled one's visibility as the only record of
 * whether the key is attained. setAttained uses both pictures unchecked, so init must have found
 * them before it is called.
 */
#include "rivetfall/ui/widget/world/MissionKey.hpp"

#include "rivetfall/ui/widget/RequiredChild.hpp"

namespace rivetfall::ui::widget::world {

using platform::display::DisplayObject;

void MissionKey::init()
{
    SpriteBase::init();
    _keyBg = requiredChild<DisplayObject>(*this, "keyBg", "MissionKey");
    _key = requiredChild<DisplayObject>(*this, "key", "MissionKey");
    // The width is measured after scaling, so dividing by the scale gives the picture's own units
    // for the pivot. At width 40 and scale 0.5 the pivot moves by 40 and x by 40 * 0.5 = 20, which
    // cancel out on screen.
    const double halfWidth = _key->width() / 2 / _key->scaleX(), halfHeight = _key->height() / 2 / _key->scaleY();
    _key->setPivotX(_key->pivotX() + halfWidth);
    _key->setPivotY(_key->pivotY() + halfHeight);
    _key->setX(_key->x() + halfWidth * _key->scaleX());
    _key->setY(_key->y() + halfHeight * _key->scaleY());
}

void MissionKey::setupFromLayout(const Value& itemDescriptor)
{
    SpriteBase::setupFromLayout(itemDescriptor);
    const Value* attained = itemDescriptor.find("attained");
    // An absent key, or one that is not a boolean, counts as not attained.
    setAttained(attained && attained->isBool() && attained->toBool());
}

bool MissionKey::attained() const
{
    return _key && _key->visible();
}

void MissionKey::setAttained(bool value)
{
    _key->setVisible(value);
    _keyBg->setVisible(!value);
}

std::shared_ptr<platform::display::Tween> MissionKey::createAttainAnimation()
{
    _key->setVisible(true);
    // With the pivot at the centre, the key grows from its middle.
    _key->setScaleX(0);
    _key->setScaleY(0);
    auto tween = std::make_shared<platform::display::Tween>(_key, 0.5, platform::display::Transitions::EASE_OUT_BOUNCE);
    tween->scaleTo(1);
    return tween;
}

} // namespace rivetfall::ui::widget::world
