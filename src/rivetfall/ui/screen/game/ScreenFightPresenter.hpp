#pragma once
#include <functional>
#include <memory>
#include <string>

#include "rivetfall/game/fight/HeadlessFightPresenter.hpp"

namespace rivetfall::ui::screen::game {

class GameScreen;

/// Shows on the battle screen what the fight controller decides: the countdown images and their
/// sounds, the board's fades, bombs flying in their arcs, blinking and exploding, the finishing
/// blow's overlays and music, the bonus overlay, the end of a fight with its texts, overlays and
/// music, the extra-moves offer as the need-more dialog and the summary's hand-off.
///
/// The controller goes on when the headless presenter it extends says so, after the same
/// durations on the fight's clocks; the pictures run beside that timing on the screen's own
/// tweens and never hold the fight up, so a fight on the screen decides as it does headless.
/// Only the offer and the summary wait for the player.
///
/// Ownership: the screen owns the presenter and outlives it; the sprites it makes are the
/// screen's children.
class ScreenFightPresenter : public rivetfall::game::fight::HeadlessFightPresenter {
  public:
    static inline const std::string COUNTDOWN_IMAGE = "textures/shared/board_FX.atf:";
    static inline const std::string BOMB_IMAGE = "textures/shared/board_FX.atf:bomb_armed_02";
    static inline const std::string BOMB_BLINK_IMAGE = "textures/shared/board_FX.atf:bomb_armed_01";
    static inline const std::string FINISH_WINDUP_SOUND = "sounds/sfx_tko_windup.mp3";
    /// The finishing blow's timeline: the wind-up and the block release after the hit.
    static constexpr double FINISH_WINDUP_AT = 0.7;
    static constexpr double FINISH_OVERLAY_OFF_AFTER_HIT = 0.25;
    /// The bonus overlay stays this long after fading in, then fades out over the second.
    static constexpr double BONUS_STATS_HOLD = 0.6;
    static constexpr double BONUS_STATS_FADE_OUT = 0.4;

    /// Asked when the extra-moves offer opens: answer it by calling one of the two (a tool's
    /// bot); none: the player answers the dialog.
    using OfferHandler = std::function<void(std::function<void(int)> accept, Done decline)>;

    ScreenFightPresenter(GameScreen& screen, rivetfall::game::fight::FightClocks& clocks, double countdownStepTime);

    void setOfferHandler(OfferHandler handler) { _offerHandler = std::move(handler); }
    /// The moves the offer gives and the premium currency it costs.
    void setOfferTerms(int moves, int cost)
    {
        _offerMoves = moves;
        _offerCost = cost;
    }
    bool offerOpen() const { return _offerOpen; }

    void showCountdownStep(int step, bool last, Done done) override;
    void fadeInBoard(Done done) override;
    void fadeOutBoard(Done done) override;
    void playFinishingBlow(int senderId, int targetId, const rivetfall::game::fight::AttackPresentation& attack,
                           Done onHit) override;
    void throwBomb(int targetId, Done onLanded, Done onExploded) override;
    void showBonusStats(int score, int coins, Done onShown) override;
    void showTextEffect(const std::string& layout, Done done) override;
    void waitForNextOpponent(Done done) override;
    void offerExtraMoves(std::function<void(int extraMoves)> accept, Done decline) override;
    void showFightEnd(bool playerWon, bool outOfMoves, Done done) override;
    void showBonusRound(int round, int tiles, Done onHit) override;
    void showSummary(int status, const rivetfall::data::MissionCompleteInfo* record, Done continued) override;
    void showLowHealthWarning(bool shown) override;

  private:
    /// The need-more dialog for moves on the dialog layer, answering the offer.
    void openNeedMoreMovesDialog(const std::function<void(int)>& accept, const Done& decline);

    GameScreen& _screen;
    OfferHandler _offerHandler;
    int _offerMoves = 0;
    int _offerCost = 0;
    bool _offerOpen = false;
    /// Bombs in the air, which spreads the starts of several thrown in one turn.
    int _bombsInFlight = 0;
};

} // namespace rivetfall::ui::screen::game
