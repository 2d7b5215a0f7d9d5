/*
 * Turns a press on one of five star buttons into a number from 1 to 5, passes it to the callback
 * and pops the dialog. init() and dispose() add and remove the same listener, and the button array
 * ties a star's position to its rating.
 */
#include "rivetfall/ui/screen/InternalRatingDialog.hpp"

#include "tindrel/core/ScreenManager.hpp"

namespace rivetfall::ui::screen {

using platform::display::EventListener;
using tindrel::ui::widget::ButtonBase;

InternalRatingDialog::InternalRatingDialog() : DialogBase(TITLE_ID, PROMPT_ID, platform::runtime::Value::map()) {}

void InternalRatingDialog::init()
{
    DialogBase::init();
    const auto listener = EventListener::member(this, &InternalRatingDialog::onRatingClick);
    for (int i = 0; i < STARS; ++i) {
        // Slots count from 0 and layout names from 1: slot 2 holds "starButton3", which rates 3.
        _ratingButtons[static_cast<std::size_t>(i)] =
            dynamic_cast<ButtonBase*>(getLayoutItem("starButton" + std::to_string(i + 1)).get());
        if (auto* button = _ratingButtons[static_cast<std::size_t>(i)])
            button->addEventListener(ButtonBase::TRIGGERED, listener);
    }
}

void InternalRatingDialog::dispose()
{
    const auto listener = EventListener::member(this, &InternalRatingDialog::onRatingClick);
    for (auto*& button : _ratingButtons) {
        if (button)
            button->removeEventListener(ButtonBase::TRIGGERED, listener);
        button = nullptr;
    }
    _onRating = nullptr;
    DialogBase::dispose();
}

void InternalRatingDialog::onRatingClick(platform::display::Event& event)
{
    int rating = 0;
    for (int i = 0; i < STARS; ++i)
        if (event.target() == _ratingButtons[static_cast<std::size_t>(i)])
            rating = i + 1;
    // Zero means the event came from none of the stored buttons; the dialog then stays open.
    if (rating == 0)
        return;
    // The reference keeps the dialog alive should the callback drop its last owner. The callback
    // is copied too, since dispose() or setCallback() may change _onRating while it runs.
    const auto keep = self();
    if (const auto callback = _onRating)
        callback(rating);
    tindrel::core::ScreenManager::instance().popScreen(layerName,
                                                      std::dynamic_pointer_cast<tindrel::ui::screen::ScreenBase>(keep));
}

} // namespace rivetfall::ui::screen
