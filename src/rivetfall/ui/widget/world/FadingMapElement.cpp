/*
 * Lays a second picture over an element and makes it pulse. All of it is built in setupFromLayout,
 * where the tween is handed to the element and takes its timings from a generator shared by all
 * elements.
 */
#include "rivetfall/ui/widget/world/FadingMapElement.hpp"

#include "tindrel/utils/Random.hpp"

namespace rivetfall::ui::widget::world {

namespace {

// The decorations draw from one seeded source, so a map looks the same on every run.
tindrel::utils::Random& fadeTimes()
{
    static tindrel::utils::Random random(20261228);
    return random;
}

} // namespace

void FadingMapElement::getRequiredProps(std::vector<std::string>& requiredProps)
{
    SpriteBase::getRequiredProps(requiredProps);
    requiredProps.push_back(FADING_ASSET);
}

void FadingMapElement::setupFromLayout(const Value& itemDescriptor)
{
    SpriteBase::setupFromLayout(itemDescriptor);
    _fadingImage = std::make_shared<SpriteBase>();
    _fadingImage->setImage(itemDescriptor.get(FADING_ASSET).toString());
    // Starts transparent, so the first pass rises from 0 to 1.
    _fadingImage->setAlpha(0);
    addChild(_fadingImage);
    _fade = std::make_shared<platform::display::Tween>(_fadingImage, FADE_SECONDS);
    _fade->fadeTo(1);
    // A count of 0 repeats without end, and the reverse setting makes every second pass fade back
    // out.
    _fade->setRepeatCount(0);
    _fade->setReverse(true);
    // Each element takes two draws, delay first, so the order in which elements are set up decides
    // their timings.
    _fade->setDelay(fadeTimes().nextDouble() * 2);
    _fade->setRepeatDelay(fadeTimes().nextDouble() * 5);
    addAnimatable(_fade);
}

} // namespace rivetfall::ui::widget::world
