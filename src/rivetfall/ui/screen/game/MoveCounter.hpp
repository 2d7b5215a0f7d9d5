#pragma once
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "platform/display/Tween.hpp"
#include "rivetfall/game/agent/IWaitCounter.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {
class TextField;
}

namespace rivetfall::ui::screen::game {

/// The countdown of the enemy's wait, in the enemy's robot slot ("moveCounter"): hidden until
/// the first wait starts; on "WAIT_AGENT_ACTION_ACTIVATED" it hands itself to the wait, which
/// tells it the kind of wait and what is left, and shows itself. A count of 0 fades it out, a
/// count above 0 fades it back in. Turns read as their whole number; a timer's milliseconds read
/// as the whole seconds left, rounded up, so a wait of 3 s shows 3, 2, 1 and 0.
///
/// Ownership: the counter owns its children and tweens; the wait holds it weakly. It listens on
/// the global bus from init until dispose.
class MoveCounter : public tindrel::ui::SpriteBase, public rivetfall::game::agent::IWaitCounter {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static inline const std::string TITLE_TIME = "HUD_MOVE_COUNTER_TITLE_TIME";
    static inline const std::string TITLE_MOVES = "HUD_MOVE_COUNTER_TITLE_MOVES";
    static constexpr double FADE_SECONDS = 0.25;

    explicit MoveCounter(const std::string& imageName = "");
    std::string qualifiedClassName() const override { return PACKAGE + "::MoveCounter"; }

    /// Finds "countdownBg", "countdownText", "titleBg" and "titleText", hides the counter and
    /// both title parts, and listens for "WAIT_AGENT_ACTION_ACTIVATED".
    void init() override;
    void dispose() override;

    void setType(bool isTimer) override;
    void updateCount(double count) override;
    bool isTimer() const { return _isTimer; }

    /// What the counter writes for a count: turns as their whole part, a timer's milliseconds as
    /// whole seconds rounded up; never below 0.
    static std::string countText(double count, bool isTimer);

    const std::shared_ptr<tindrel::ui::widget::TextField>& countdownText() const { return _countdownText; }
    const std::shared_ptr<tindrel::ui::widget::TextField>& titleText() const { return _titleText; }

  private:
    void onWaitActivated(platform::display::Event& event);
    void fadeTo(double alpha);

    std::shared_ptr<tindrel::ui::SpriteBase> _countdownBg;
    std::shared_ptr<tindrel::ui::widget::TextField> _countdownText;
    std::shared_ptr<tindrel::ui::SpriteBase> _titleBg;
    std::shared_ptr<tindrel::ui::widget::TextField> _titleText;
    std::shared_ptr<platform::display::Tween> _fade;
    double _fadeTarget = 1;
    bool _isTimer = false;
    bool _listening = false;
};

} // namespace rivetfall::ui::screen::game
