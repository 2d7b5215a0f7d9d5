/*
 * Shows and hides a strength number with one alpha tween at a time. Showing makes the sprite
 * visible before it fades up; hiding clears visibility only once the fade has ended. init must run
 * before setStrength, because it looks up the text field.
 */
#include "rivetfall/ui/screen/game/SelectionCursor.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::screen::game {

using platform::display::Tween;
using platform::runtime::Function;

void SelectionCursor::init()
{
    SpriteBase::init();
    _strengthText = getLayoutItem<tindrel::ui::widget::TextField>("strengthText");
    if (!_strengthText)
        throw platform::runtime::Error(MISSING_TEXT + "[" + name() + "]");
    hide();
}

void SelectionCursor::setStrength(int value)
{
    _strengthText->setText(std::to_string(value));
}

void SelectionCursor::fade(double alpha, bool hideAtEnd)
{
    // The old fade goes first. Otherwise a show soon after a hide would be undone when the earlier
    // tween completes and makes the sprite invisible.
    if (_fade)
        removeAnimatable(_fade.get());
    _fade = std::make_shared<Tween>(shared_from_this(), FADE_TIME);
    _fade->fadeTo(alpha);
    if (hideAtEnd)
        _fade->setOnComplete(Function::keyed(this, "hidden", [this] { setVisible(false); }));
    addAnimatable(_fade);
}

void SelectionCursor::show()
{
    setVisible(true);
    fade(1.0, false);
}

void SelectionCursor::hide()
{
    fade(0.0, true);
}

void SelectionCursor::dispose()
{
    if (_fade)
        removeAnimatable(_fade.get());
    _fade.reset();
    SpriteBase::dispose();
}

} // namespace rivetfall::ui::screen::game
