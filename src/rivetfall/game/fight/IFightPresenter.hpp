#pragma once
#include <functional>
#include <memory>
#include <string>

namespace rivetfall::data {
struct MissionCompleteInfo;
}

namespace rivetfall::game::board {
class TileCombo;
}

namespace rivetfall::game::fight {

/// What a screen chooses an attack's animation from: the chain's tile type, its strength and the
/// equipment combo it fired (null: none). A headless presenter needs none of it.
struct AttackPresentation {
    int tileType = -1;
    double strength = 0.0;
    std::shared_ptr<const board::TileCombo> combo;
};

/// What the fight controller asks of the screen that shows the fight. Every call that takes
/// time reports its end through its callback, exactly once, and the controller goes on from
/// there; a screen calls back when its tween, animation or effect ends, a headless presenter
/// after the same durations on the fight's clocks.
class IFightPresenter {
  public:
    using Done = std::function<void()>;

    virtual ~IFightPresenter() = default;

    /// One step of the countdown (3, 2, 1, then 0 for "fight"): done when its image has scaled
    /// in over "countdownStepTime" seconds and, for the last step, faded out over 0.25 s more.
    virtual void showCountdownStep(int step, bool last, Done done) = 0;
    /// The board fades in (0.25 s) or out (1 s).
    virtual void fadeInBoard(Done done) = 0;
    virtual void fadeOutBoard(Done done) = 0;
    /// The board drops and refills its tiles; done when the drop has landed.
    virtual void populateBoard(Done done) = 0;
    /// The sender's attack animation against the target; `onHit` at its contact.
    virtual void playAttack(int senderId, int targetId, const AttackPresentation& attack, Done onHit) = 0;
    /// An enemy's special attack animation ("elemental_charged") against the target; `onHit` at
    /// its contact.
    virtual void playSpecialAttack(int senderId, int targetId, const std::string& name, Done onHit) = 0;
    /// The finishing blow: the darkening, the centring slide and the attack, hitting 1.2 s after
    /// its start.
    virtual void playFinishingBlow(int senderId, int targetId, const AttackPresentation& attack, Done onHit) = 0;
    /// A bomb flies to the target's robot (0.5 s) and explodes 0.5 s after it lands.
    virtual void throwBomb(int targetId, Done onLanded, Done onExploded) = 0;
    /// The player's robot slides back to its place after a finishing blow (0.5 s).
    virtual void returnRobotToOrigin(Done done) = 0;
    /// The bonus round's element flies from the move counter to the target point (0.3 s).
    virtual void flyMovesElement(Done done) = 0;
    /// The bonus overlay fades in for a hit (0.1 s), then stays 0.6 s and fades out over 0.4 s;
    /// `onShown` when it has faded in.
    virtual void showBonusStats(int score, int coins, Done onShown) = 0;
    /// A timed text effect of a layout ("textEffect_victory"); done when it has run out.
    virtual void showTextEffect(const std::string& layout, Done done) = 0;
    /// A wait of the screen's action queue, on the game loop's clock (it goes on during a pause).
    virtual void wait(double seconds, Done done) = 0;
    /// The pause before the next opponent after a won fight (2 s on the screen's own clock).
    virtual void waitForNextOpponent(Done done) = 0;
    /// The extra-moves offer, open until the player answers: exactly one of the answers is
    /// called, `accept` with the moves the player got.
    virtual void offerExtraMoves(std::function<void(int extraMoves)> accept, Done decline) = 0;
    /// The end of a fight after the defeat: won, or lost (`outOfMoves` when the player declined
    /// more moves); done when the sequence's pictures and waits have run out.
    virtual void showFightEnd(bool playerWon, bool outOfMoves, Done done) = 0;
    /// One bonus round: the move element flies to the player's robot and the robot strikes;
    /// `onHit` at the strike's contact, when the board takes the round's tiles.
    virtual void showBonusRound(int round, int tiles, Done onHit) = 0;
    /// The mission summary; `status` 1 won, 0 lost, -1 a break point, with what the finished
    /// mission did to the player (none at a break point). `continued` when the player goes on
    /// from it (the mission's next fight, or the world map).
    virtual void showSummary(int status, const data::MissionCompleteInfo* record, Done continued) = 0;
    /// The low-health overlay above the board, shown or taken away.
    virtual void showLowHealthWarning(bool shown) = 0;
};

} // namespace rivetfall::game::fight
