/*
 * Turns a child sprite without end and, if asked, makes it pulse by chaining two scaling tweens
 * that start each other. Both motions begin in the constructor and act on the child, leaving this
 * sprite's own rotation and scale to its user.
 */
#include "rivetfall/ui/widget/GlowSpinner.hpp"

#include <cmath>
#include <numbers>

namespace rivetfall::ui::widget {

using platform::display::Tween;
using platform::runtime::Function;

// The period is cut to whole seconds: 12.9 becomes 12.
GlowSpinner::GlowSpinner(double secondsPerRevolution, bool radiate)
    : _period(static_cast<int>(std::trunc(secondsPerRevolution))), _radiate(radiate)
{
    _spinner = std::make_shared<SpriteBase>();
    _spinner->setImage(SPINNER_TEXTURE);
    // The pivot is set after the image because it is half the image's size; without it the glow
    // would turn about its corner.
    _spinner->setPivotX(_spinner->width() / 2);
    _spinner->setPivotY(_spinner->height() / 2);
    addChild(_spinner);
    startRotation();
    if (_radiate)
        radiateOut();
}

void GlowSpinner::startRotation()
{
    _spinnerRotation = std::make_shared<Tween>(_spinner, _period);
    _spinnerRotation->animate("rotation", 2 * std::numbers::pi);
    // A repeat count of 0 means repeat for ever.
    _spinnerRotation->setRepeatCount(0);
    addAnimatable(_spinnerRotation);
}

void GlowSpinner::radiateOut()
{
    _spinnerRadiate = std::make_shared<Tween>(_spinner, 1.0, "easeOut");
    _spinnerRadiate->scaleTo(0.8);
    _spinnerRadiate->setOnComplete(Function::keyed(this, "in", [this] { radiateIn(); }));
    addAnimatable(_spinnerRadiate);
}

void GlowSpinner::radiateIn()
{
    // The member is replaced at each half of the pulse, so pause removes the tween that is running
    // now.
    _spinnerRadiate = std::make_shared<Tween>(_spinner, 1.0, "easeIn");
    _spinnerRadiate->scaleTo(1.0);
    _spinnerRadiate->setOnComplete(Function::keyed(this, "out", [this] { radiateOut(); }));
    addAnimatable(_spinnerRadiate);
}

void GlowSpinner::pause()
{
    removeAnimatable(_spinnerRotation.get());
    if (_spinnerRadiate)
        removeAnimatable(_spinnerRadiate.get());
}

void GlowSpinner::unpause()
{
    // The check keeps a second unpause from adding a tween that is already running.
    if (!hasAnimatable(_spinnerRotation.get()))
        addAnimatable(_spinnerRotation);
    if (_spinnerRadiate && !hasAnimatable(_spinnerRadiate.get()))
        addAnimatable(_spinnerRadiate);
}

void GlowSpinner::dispose()
{
    // Takes the endless tweens off the clock before the base class is disposed.
    pause();
    SpriteBase::dispose();
}

} // namespace rivetfall::ui::widget
