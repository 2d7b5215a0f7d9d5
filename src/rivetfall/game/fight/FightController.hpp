#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/game/board/BonusRoundPlan.hpp"
#include "rivetfall/game/board/IComboController.hpp"
#include "rivetfall/game/fight/FightClock.hpp"
#include "rivetfall/game/fight/FightClocks.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"
#include "rivetfall/game/fight/FightPorts.hpp"
#include "rivetfall/game/fight/IFightPresenter.hpp"

namespace rivetfall::events {
class SelectionCompleteEvent;
}

namespace rivetfall::game::board {
class ChainBoard;
}

namespace rivetfall::game::fight {
class FightContext;
}

namespace rivetfall::game::meters {
class FrenzyMeterModel;
class PowerUpMeterModel;
} // namespace rivetfall::game::meters

namespace rivetfall::game::robot {
class GameRobot;
}

namespace rivetfall::game::fight {

/// The tuning the controller reads when a fight begins.
struct ControllerTuning {
    double countdownStepTime = 0.5;
    int coinsPerTileDefault = 1;
    int coinsPerTileFrenzy = 2;
    /// Strength a thrown bomb of each kind deals, by the tile's strength when it is 0.
    double powerupBombAmount = 0.0;
    /// The player's health fraction below which the low-health warning shows; 0 (never) when the
    /// tweakables hold none.
    double lowHealthWarningPercent = 0.0;
    static ControllerTuning read();
};

/// The decisions of the battle screen without the screen: the countdown and "MATCH_START", the
/// match clock, each finished move resolved into attacks, shields, charges, repairs and bombs,
/// the one gate that completes a turn once the attack has landed and no bomb is in flight (a side
/// whose turn ends meanwhile, the player's or the enemy's, is completed when it opens), the
/// moves and the extra-moves offer, the defeat, the end of a fight, the bonus rounds and the next
/// step, and quitting. It listens on the fight's bus from start() until dispose(). It owns
/// neither the fight, the board, the robots nor its ports, which must outlive it; its delayed
/// calls hold it weakly. Made with std::make_shared.
class FightController : public std::enable_shared_from_this<FightController>, public board::IComboController {
  public:
    static constexpr int PLAYER_1 = 0;
    static constexpr int PLAYER_2 = 1;
    static constexpr double MATCH_START_DELAY = 0.25;
    /// Seconds the controller waits for a robot's puppet before it counts the robot ready.
    static constexpr double READY_TIME_OUT = 5.0;
    /// Seconds from a won fight's end to the next opponent.
    static constexpr double NEXT_OPPONENT_DELAY = 2.0;
    /// The finishing blow's timeline from the attack's start: the centring step, the hit, and
    /// the release of the board's input block after the hit.
    static constexpr double FINISHING_BLOW_CENTRE = 0.7;
    static constexpr double FINISHING_BLOW_HIT = 1.2;
    static constexpr double FINISHING_BLOW_RELEASE = 0.25;
    /// The win sequence's wait before the robot slides back after a finishing blow.
    static constexpr double RETURN_TO_ORIGIN_WAIT = 1.0;
    static inline const std::string SPECIAL_FREEZE = "freeze";
    static inline const std::string SPECIAL_ADD_BOMBS = "addBombToBoard";
    static inline const std::string SPECIAL_THROW_BOMBS_BACK = "sendBoardBombToPlayer";
    static inline const std::string TWEEN_LIST = "gameScreen";

    struct Ports {
        IFightRun* run = nullptr;
        IFightPresenter* presenter = nullptr;
        meters::FrenzyMeterModel* kelvo = nullptr; // may be null
        /// The player's power-up meters; the controller tells them whose turn it is.
        std::vector<meters::PowerUpMeterModel*> meters;
        /// The next opponent of the mission, its agent set (`newStep`: the mission moved to a
        /// new step, whose board the caller rebuilds first); null ends nothing and starts nothing.
        std::function<std::shared_ptr<robot::GameRobot>(bool newStep)> nextOpponent;
    };

    FightController(FightContext& fight, std::shared_ptr<robot::GameRobot> player, Ports ports);
    ~FightController() override;

    /// Starts listening; the bonus-round tuning is checked here. Nothing after dispose().
    void start();
    /// Stops listening and drops every delayed call the controller has pending; a callback that
    /// reaches it afterwards (a presenter's, a combo's) does nothing.
    void dispose();
    void setBoard(board::ChainBoard* board) { _board = board; }
    /// Called when a won fight moves the run to a step that needs a new board
    /// (IFightRun::stepChangesBoard): it builds the board and hands it in with setBoard, before
    /// the summary or the next opponent. Without one the board stays.
    void setBoardBuilder(std::function<void()> build) { _buildBoard = std::move(build); }
    /// Told of each new opponent once its fight's record is open (a screen puts it in its slot);
    /// none: nobody is told.
    void setOnOpponentShown(std::function<void(const std::shared_ptr<robot::GameRobot>& enemy)> shown)
    {
        _opponentShown = std::move(shown);
    }

    /// A new opponent: its match record opens and the controller waits for both robots.
    void showNextOpponent(std::shared_ptr<robot::GameRobot> enemy);
    /// The next opponent drawn from the run's current step (its agent, type, name, base
    /// equipment and level) on the fight's logic random; false when the run has none to draw.
    bool showNextOpponent();
    /// A robot's puppet is ready; both ready (or the time-out) starts the countdown.
    void onRobotReady(int playerId);
    /// The countdown's steps, 3-2-1-fight or the fight step alone.
    bool doCountdown() const { return _doCountdown; }
    void setDoCountdown(bool value) { _doCountdown = value; }

    /// A power-up spent from a meter; refused (false) while it is not the player's turn to move.
    bool activatePowerUpFromMeter(int powerUpType, double strength);
    /// The player leaves the mission: the fight's record is closed, "MATCH_END" goes out and the
    /// mission is lost.
    void quitMission();

    // IComboController
    void attackPlayer(int senderId, const std::vector<std::shared_ptr<board::GameTile>>& tiles, int tileType,
                      double strength, const std::shared_ptr<board::TileCombo>& combo, bool isValidAttack) override;
    void addEquipmentComboUsed(const std::string& attachmentPoint) override;
    void doCompletionEffect(board::IComboRobot& owner) override;
    void activateShield(board::IComboRobot& owner, double strength, int shieldType) override;
    void completeTurn(int playerId) override;
    void delayCall(double delay, std::function<void()> call) override;

    bool endSequenceInProgress() const { return _endSequenceInProgress; }
    bool attackComplete() const { return _attackComplete; }
    int bombExplosionsPending() const { return _bombExplosionsPending; }
    bool tileConversionPending() const { return _tileConversionPending; }
    bool matchReady() const { return _matchReady; }
    /// A finishing blow has started in this fight; the win sequence slides the robot back.
    bool finishingBlow() const { return _finishingBlow; }
    bool lowHealthWarningActive() const { return _lowHealthWarningActive; }
    bool isPlayersTurn() const;
    int lastScore() const { return _lastScore; }
    int lastCoins() const { return _lastCoins; }
    int millisPlayed() const { return _millisPlayed; }
    /// Fights won and whether the mission has ended, and how.
    int fightsWon() const { return _fightsWon; }
    bool missionOver() const { return _missionOver; }
    bool missionWon() const { return _missionWon; }
    const std::shared_ptr<robot::GameRobot>& enemy() const { return _enemy; }
    const std::vector<board::BonusRound>& bonusRounds() const { return _bonusRounds; }
    /// What the finished mission did to the player, once it has finished.
    const std::optional<data::MissionCompleteInfo>& completion() const { return _completion; }

  private:
    std::weak_ptr<FightController> weak() { return weak_from_this(); }
    /// The controller a callback was made for, or null once it is gone or disposed.
    static std::shared_ptr<FightController> live(const std::weak_ptr<FightController>& self);
    /// A delayed call on one of the fight's clocks that dispose() drops.
    void later(FightClock& clock, double delay, std::function<void()> call);
    FightClock& tweens();
    robot::GameRobot* robot(int playerId) const;
    void onEvent(const FightEvent& event);
    void onSelectionComplete(const events::SelectionCompleteEvent& move);
    void activatePowerUp(int senderId, int powerUpType, double strength, bool waitForDrop);
    void activateBomb(int throwerId, int powerUpType, double damage);
    /// The damage of a bomb tile: "powerupBombAmount", scaled by the share of its countdown
    /// left when it still counts down.
    double bombDamage(const board::GameTile& tile) const;
    void onAttackLanded(int senderId, int tileType, double strength, const std::shared_ptr<board::TileCombo>& combo);
    void startFinishingBlow(int senderId, int tileType, double strength,
                            const std::shared_ptr<board::TileCombo>& combo);
    void activateSpecialAttack(int playerId, const std::string& name, const platform::runtime::Value& data);
    void onSpecialAttackLanded(int playerId, const std::string& name, const platform::runtime::Value& data);
    void sendBoardBombsToPlayer(int senderId, int count);
    int handleChainReactionTiles(const events::SelectionCompleteEvent& move);
    int updateScoring(const events::SelectionCompleteEvent& move);
    void convertTiles();
    void startCountdown();
    void doCountdownStep();
    void onRobotDefeated(int loserId);
    void runEndSequence();
    void doLoseSequence();
    void doWinSequence();
    void runBonusRound(std::size_t index);
    void checkNextStep(IFightRun::NextStep next);
    void bringNextOpponent(bool newStep);
    /// Ends a turn that passed the gate: the refill, the move and the offer, "TURN_COMPLETE".
    void finishTurn(int playerId);
    void sendTurnComplete(int playerId);
    void update(double millis);
    /// Tells the power-up meters whose turn it is: the player's while isPlayersTurn(), the
    /// enemy's while its move runs, nobody's otherwise.
    void updateTurnOwner();
    void setFrenzy(bool active);
    void onMatchStart();
    void onHealthChanged(int playerId, double delta);

    FightContext& _fight;
    std::shared_ptr<robot::GameRobot> _player;
    std::shared_ptr<robot::GameRobot> _enemy;
    board::ChainBoard* _board = nullptr; // not owned
    std::function<void()> _buildBoard;
    std::function<void(const std::shared_ptr<robot::GameRobot>&)> _opponentShown;
    Ports _ports;
    ControllerTuning _tuning;
    board::BonusRoundTuning _bonusTuning;
    std::vector<std::string> _listened;
    FightClocks::ListenerId _updateListener = 0;
    FightClock::CallId _readyTimeOut = 0;
    /// The delayed calls not yet run, by clock.
    std::vector<std::pair<FightClock*, FightClock::CallId>> _pendingCalls;
    bool _started = false;
    bool _disposed = false;
    bool _playerReady = false;
    bool _enemyReady = false;
    bool _matchReady = false;
    bool _doCountdown = true;
    int _countdownStep = 0;
    bool _matchRunning = false;
    bool _endSequenceInProgress = false;
    int _pendingLoser = -1;
    /// The enemy fell while the player's robot was in kelvo mode: the end of the fight adds the
    /// knock-out bonus.
    bool _knockOutInKelvoMode = false;
    bool _outOfMoves = false;
    bool _attackComplete = true;
    int _bombExplosionsPending = 0;
    /// By player id: the side's turn has ended and waits at the gate to be completed.
    std::array<bool, 2> _turnsHeld{};
    bool _tileConversionPending = false;
    bool _enemyMoveInProgress = false;
    bool _offerOpen = false;
    bool _lowHealthWarningActive = false;
    bool _finishingBlow = false;
    bool _finishingBlockHeld = false;
    int _lastScore = 0;
    int _lastCoins = 0;
    int _hitStreak = 0;
    int _millisPlayed = 0;
    int _fightsWon = 0;
    bool _missionOver = false;
    bool _missionWon = false;
    std::vector<board::BonusRound> _bonusRounds;
    std::optional<data::MissionCompleteInfo> _completion;
};

} // namespace rivetfall::game::fight
