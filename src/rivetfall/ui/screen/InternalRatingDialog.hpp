#pragma once
#include <array>
#include <functional>

#include "tindrel/ui/dialog/DialogBase.hpp"

namespace rivetfall::ui::screen {

/// Asks for a rating of one to five stars with the buttons "starButton1" to "starButton5": a
/// press hands the star's number to the rating callback, when one is set, and closes the
/// dialog. The buttons belong to the dialog's tree; the callback to the caller.
class InternalRatingDialog : public tindrel::ui::dialog::DialogBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    static inline const std::string TITLE_ID = "PLAYER_INTERNAL_RATING_TITLE";
    static inline const std::string PROMPT_ID = "PLAYER_INTERNAL_RATING_PROMPT";
    static constexpr int STARS = 5;
    using RatingCallback = std::function<void(int)>;

    InternalRatingDialog();

    std::string qualifiedClassName() const override { return PACKAGE + "::InternalRatingDialog"; }

    void setCallback(RatingCallback onRating) { _onRating = std::move(onRating); }
    void init() override;
    void dispose() override;

    const std::array<tindrel::ui::widget::ButtonBase*, STARS>& ratingButtons() const { return _ratingButtons; }

  private:
    void onRatingClick(platform::display::Event& event);

    std::array<tindrel::ui::widget::ButtonBase*, STARS> _ratingButtons{};
    RatingCallback _onRating;
};

} // namespace rivetfall::ui::screen
