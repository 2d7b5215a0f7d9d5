/*
 * Plays a one-shot effect and then takes it off the display. The layout supplies the timing,
 * offsets and sound, init looks up the optional badge, and activate attaches the sprite and starts
 * two chained tweens. The second tween's completion leads to cleanUp, which ends the effect's
 * life. Both activate and cleanUp call shared_from_this, so the effect must already be held by a
 * shared_ptr.
 */
#include "rivetfall/ui/widget/EffectSprite.hpp"

#include "rivetfall/data/TweakableData.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace rivetfall::ui::widget {

using platform::display::Tween;
using platform::runtime::Function;
using tindrel::ui::layout::LayoutUtil;

EffectSprite::EffectSprite()
{
    setTouchable(false);
}

std::string EffectSprite::getSizeNameForStrength(double value)
{
    // The thresholds are tested from the largest size down, so their values must descend in that
    // order. With 30, 20 and 10, a strength of 25 fails the first test and returns "Super".
    if (value >= data::TweakableData::getNumberData("actionEffectThreshold_Mega"))
        return "Mega";
    if (value >= data::TweakableData::getNumberData("actionEffectThreshold_Super"))
        return "Super";
    if (value >= data::TweakableData::getNumberData("actionEffectThreshold_Big"))
        return "Big";
    return "";
}

void EffectSprite::setupFromLayout(const Value& itemDescriptor)
{
    readAnimationDataFromLayout(itemDescriptor);
    SpriteBase::setupFromLayout(itemDescriptor);
}

void EffectSprite::readAnimationDataFromLayout(const Value& item)
{
    _duration = LayoutUtil::getNumberValue(item, "duration", 1);
    _transitionType = LayoutUtil::getStringValue(item, "transitionType", "linear").value_or("linear");
    _alphaTarget = LayoutUtil::getNumberValue(item, "alphaTarget", 0);
    _kelvoSpriteOffset = LayoutUtil::getNumberValue(item, "kelvoImageOffset", 0);
    _verticalTranslation = LayoutUtil::getNumberValue(item, "verticalTranslation", 0);
    _soundName = LayoutUtil::getStringValue(item, "soundEffect", "").value_or("");
}

void EffectSprite::init()
{
    SpriteBase::init();
    _kelvoSprite = getLayoutItem<SpriteBase>("kelvoImage");
}

void EffectSprite::dispose()
{
    if (_tween)
        removeAnimatable(_tween.get());
    SpriteBase::dispose();
}

bool EffectSprite::kelvoShown() const
{
    return _kelvoSprite && _kelvoSprite->visible();
}

void EffectSprite::activate(SpriteBase& parentSprite, int childIndex, bool allowSound, std::function<void()> onComplete,
                            bool isKelvo)
{
    _onComplete = std::move(onComplete);
    const auto self = std::static_pointer_cast<EffectSprite>(shared_from_this());
    // Any negative index means on top, not just -1.
    if (childIndex < 0)
        parentSprite.addChild(self);
    else
        parentSprite.addChildAt(self, childIndex);
    runAnimation();
    if (allowSound)
        playSound();
    if (isKelvo && _kelvoSprite) {
        _kelvoSprite->setVisible(true);
        _kelvoSprite->setY(_kelvoSprite->y() + _kelvoSpriteOffset);
    }
}

void EffectSprite::runAnimation()
{
    const auto self = shared_from_this();
    setAlpha(0);
    // A duration of 2 gives 0.2 for the fade-in and 1.8 for the fade-out.
    _tween = std::make_shared<Tween>(self, _duration * 0.1, _transitionType);
    _tween->fadeTo(1);
    auto fadeOut = std::make_shared<Tween>(self, _duration * 0.9, _transitionType);
    fadeOut->fadeTo(_alphaTarget);
    // The end position is fixed here from the current y, which is why the effect must be placed
    // before it is activated: y 200 with a translation of -40 ends at 160.
    fadeOut->animate("y", y() + _verticalTranslation);
    fadeOut->setOnComplete(Function::keyed(this, "cleanUp", [this] { cleanUp(); }));
    // The closure holds the second tween until the first one completes; _tween goes on pointing at
    // the first.
    _tween->setOnComplete(Function::keyed(this, "fadeOut", [this, fadeOut] { addAnimatable(fadeOut); }));
    addAnimatable(_tween);
}

void EffectSprite::playSound()
{
    if (!_soundName.empty())
        tindrel::core::AudioManager::instance().playSound(tindrel::core::AudioManager::GROUP_SFX, _soundName);
}

void EffectSprite::cleanUp()
{
    // Leaving the parent may drop the last outside reference, so this one keeps the object alive
    // until the callback has returned.
    const auto keep = shared_from_this();
    _tween.reset();
    // Moved to a local so that the callback can run last, once the effect is removed and disposed.
    auto onComplete = std::move(_onComplete);
    removeFromParent(false);
    dispose();
    if (onComplete)
        onComplete();
}

} // namespace rivetfall::ui::widget
