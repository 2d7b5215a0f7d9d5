#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "platform/display/Tween.hpp"
#include "rivetfall/game/meters/MovesReadout.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data::player {
class MissionInfo;
}

namespace tindrel::ui::widget {
class TextField;
}

namespace rivetfall::ui::screen::game {

/// The moves the player has left in the mission, on the battle screen ("totalMovesCounter"): the
/// text "movesText" on its plate, the border "countdownBorder" that pulses at every change, and
/// while the player's kelvo mode runs the kelvo turns left ("kelvoMovesText" over
/// "kelvoMovesCounterBG"). It follows "TURN_COMPLETE", "ACTIVATE_FRENZY" and "DEACTIVATE_FRENZY"
/// and shows the bound mission record's moves; what it shows and when it pulses is the moves
/// readout's rule.
///
/// Ownership: the counter owns its children and tweens and points to the mission record, which
/// belongs to the game and outlives the battle screen (it forgets it on dispose).
class TotalMovesCounter : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static inline const std::string FLYING_ELEMENT_LAYOUT = "totalMovesCounterFlyingElement";
    static constexpr double PULSE_SECONDS = 0.75;
    static constexpr double PULSE_SCALE = 1.5;

    explicit TotalMovesCounter(const std::string& imageName = "");
    std::string qualifiedClassName() const override { return PACKAGE + "::TotalMovesCounter"; }

    /// Finds the four children (the kelvo read-out hidden) and listens for the three events.
    void init() override;
    void dispose() override;

    /// Binds the mission record, remembers its moves left and redraws.
    void setup(data::player::MissionInfo& missionInfo);
    /// The bonus round's spending: the record's moves left drop by the count (never below 0),
    /// and the counter shows them.
    void decreaseMoves(int decreaseCount);
    /// Shows the record's moves left now, pulsing when they differ from those shown (for moves
    /// the fight's rules set themselves).
    void refresh();
    /// Flies the layout "totalMovesCounterFlyingElement" from the counter's centre to the stage
    /// point (whole numbers) over the seconds with ease-out; the callback, then the element goes.
    /// Without that layout the callback runs at once.
    void animateElementToPosition(int x, int y, double duration, std::function<void()> onCompleteCallback = {});

    const rivetfall::game::meters::MovesReadout& readout() const { return _readout; }
    const std::shared_ptr<tindrel::ui::widget::TextField>& movesText() const { return _movesText; }
    const std::shared_ptr<tindrel::ui::widget::TextField>& frenzyMovesText() const { return _frenzyMovesText; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& frenzyBackground() const { return _frenzyBg; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& border() const { return _border; }

  private:
    void redraw();
    void listen(bool on);
    void onTurnComplete(platform::display::Event& event);
    void onActivateFrenzy(platform::display::Event& event);
    void onDeactivateFrenzy(platform::display::Event& event);
    void showFrenzy(bool shown);

    data::player::MissionInfo* _missionInfo = nullptr;
    rivetfall::game::meters::MovesReadout _readout;
    std::shared_ptr<tindrel::ui::SpriteBase> _border;
    std::shared_ptr<tindrel::ui::widget::TextField> _movesText;
    std::shared_ptr<tindrel::ui::SpriteBase> _frenzyBg;
    std::shared_ptr<tindrel::ui::widget::TextField> _frenzyMovesText;
    std::shared_ptr<platform::display::Tween> _pulse;
    bool _listening = false;
};

} // namespace rivetfall::ui::screen::game
