#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rivetfall/data/condition/behaviour/IBehaviourOwner.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/fight/FightClock.hpp"
#include "rivetfall/game/fight/FightClocks.hpp"
#include "rivetfall/game/robot/IRobotRecord.hpp"
#include "rivetfall/game/robot/IRobotView.hpp"
#include "rivetfall/game/robot/ShieldTypes.hpp"

namespace rivetfall::data {
class AgentData;
}

namespace rivetfall::game::board {
class GameTile;
class TileCombo;
} // namespace rivetfall::game::board

namespace rivetfall::game::fight {
class FightContext;
} // namespace rivetfall::game::fight

namespace rivetfall::game::agent {
class Agent;
}

namespace rivetfall::game::robot {

/// How long the robot's shield and wind-up pictures take, in seconds: the screen sets them from
/// its frame sequences, and the rules wait for them on the fight's animation clock.
struct RobotTimings {
    /// From the start of the "shield" animation to its "shield" marker, where the image opens.
    double shieldOpen = 0.0;
    /// The shield's hit frames, played through once.
    double shieldHitFrames = 0.3;
    /// The flights of the reflected projectiles.
    double physicalReflectFlight = 0.25;
    double elementalReflectFlight = 0.416;
    /// One pass of an animation played with a completion callback ("windup_big_attack" and others).
    double animationPass = 1.0;
};

/// What an attack does against the shield: the part that gets through and how much of the
/// shield it used.
struct ShieldBlockResult {
    double strengthRemaining = 0.0;
    double amountBlocked = 0.0;
};

/// A robot in battle, the player's (player id 0) or the enemy's (1): its health and typed shield
/// (kept in its record), the tile strengths and equipment combos it gives the board, the agent
/// that drives an enemy, and the arithmetic by which an attack is absorbed, reflected and taken.
/// Every change of health or shield goes out on the fight's event bus. It owns its combos and its
/// agent; the record is shared with the game, the view (optional) belongs to the screen, and the
/// fight context must outlive the robot. The board reads it as its owner or opponent, and the
/// enemy's behaviour conditions measure it as their owner. Make it with create().
class GameRobot : public data::condition::behaviour::IBehaviourOwner, public board::IBoardRobot {
  public:
    static constexpr int SHIELD_TYPE_INVALID = ShieldTypes::SHIELD_TYPE_INVALID;
    static constexpr int SHIELD_TYPE_NORMAL = ShieldTypes::SHIELD_TYPE_NORMAL;
    static constexpr int SHIELD_TYPE_PHYSICAL = ShieldTypes::SHIELD_TYPE_PHYSICAL;
    static constexpr int SHIELD_TYPE_ELEMENTAL = ShieldTypes::SHIELD_TYPE_ELEMENTAL;
    static inline const std::string HEALTH_SOUND = "sounds/health_charge.mp3";
    static inline const std::string DIE_SOUND = "sounds/Robot_hit_die_01.mp3";

    using Callback = std::function<void()>;

    /// Full health and no shield (amount 0, type -1) in the record, the combos built from what it
    /// wears, and the robot updated (with its agent) by the fight's update listeners.
    static std::shared_ptr<GameRobot> create(int playerId, std::shared_ptr<IRobotRecord> record,
                                             fight::FightContext& fight, RobotTimings timings = {});

    GameRobot(int playerId, std::shared_ptr<IRobotRecord> record, fight::FightContext& fight, RobotTimings timings);
    ~GameRobot() override;

    static int shieldNameToType(const std::string& name) { return ShieldTypes::shieldNameToType(name); }

    int playerId() const override { return _playerId; }
    IRobotRecord& record() const { return *_record; }
    fight::FightContext& fight() const { return *_fight; }
    agent::Agent* agent() const { return _agent.get(); }
    const std::vector<std::shared_ptr<board::TileCombo>>& combos() const override { return _tileCombos; }
    int maxFusions() const override { return _maxFusions; }
    int element() const override { return _record->element(); }
    /// The armour rating of the robot type; 0 for a record without a type.
    int armourRating() const override;
    double strengthForTileType(int tileType) const override { return getStrengthForTileType(tileType); }
    double shieldAmount() const override { return shield(); }
    void setGameboard(board::ChainBoard* board) override { _gameboard = board; }
    /// The board this robot plays on; null for none (the enemy has none). Not owned.
    board::ChainBoard* gameboard() const { return _gameboard; }
    /// The armed bombs on the board of the robot this robot's agent fights; -1 without an agent,
    /// a foe or a board.
    std::int32_t foeActiveBombCount() const override;

    double health() const { return _record->health(); }
    double maxHealth() const { return _record->maxHealth(); }
    /// Health over its maximum; 0 when the maximum is 0 or less.
    double healthPercent() const override;
    bool isDead() const { return _record->health() <= 0; }
    double shield() const { return _record->shield(); }
    double maxShield() const { return _record->maxShield(); }
    /// Shield over its maximum; 0 when the maximum is 0 or less.
    double shieldPercent() const;
    bool shieldActive() const { return _record->shield() > 0; }
    int shieldType() const override { return _record->shieldType(); }
    void setShieldType(int type) { _record->setShieldType(type); }
    bool frenzyActive() const { return _frenzyActive; }
    void setFrenzyActive(bool active) { _frenzyActive = active; }
    const RobotTimings& timings() const { return _timings; }
    /// The stage of the shield image the rules keep in step with the screen.
    IRobotView::ShieldImage shieldImage() const { return _shieldImage; }
    /// The view that shows this robot; null for none. Not owned.
    void setView(IRobotView* view) { _view = view; }

    /// Disposes the previous agent and makes a new one with this robot as owner.
    void setAgent(std::shared_ptr<const data::AgentData> agentData, const std::shared_ptr<GameRobot>& enemy);

    /// 1 + stat x "upgradePointValue" for types 0 to 3 (physical, elemental, defense, energy); 1 otherwise.
    double getStrengthForTileType(int type) const;
    /// The first combo, in list order, that the chain completes; null when none does.
    std::shared_ptr<board::TileCombo>
    getComboFromSelection(const std::vector<std::shared_ptr<board::GameTile>>& selection) const;
    ShieldBlockResult modifyForShield(double strength, const board::TileCombo* combo) const;
    /// Whether the strength that gets through the shield is at least the health.
    bool attackCausesDeath(const GameRobot* sender, int type, const board::TileCombo* combo, double strength) const;
    /// An attack from the sender; the callback runs exactly once, at once or at the end of the
    /// shield hit sequence (after a reflection's damage).
    void handleAttack(const std::shared_ptr<GameRobot>& sender, int type,
                      const std::shared_ptr<board::TileCombo>& combo, double strength,
                      Callback attackHandledCallback = {});
    /// An attack of tile type -1 without combo; the power-up kind plays no part.
    void handlePowerUpDamage(int powerupType, double strength, const std::shared_ptr<GameRobot>& sender,
                             Callback attackHandledCallback = {});
    void handleRepair(int senderId, double strength);
    /// Health lost by a hit (also reflected damage); nothing for a dead robot.
    void takeDamage(int type, const board::TileCombo* combo, double strength, int senderElement, bool senderFrenzy);
    /// Raises a shield of that type (0, 1 or 2) by the strength, under the replacement rule.
    void activateShield(double strength, int newShieldType);
    /// Sets the type to -1 and removes the image; the amount stays.
    void deactivateShield();

    /// Plays an animation; with a callback, the callback runs when one pass of it has ended
    /// (RobotTimings::animationPass on the animation clock).
    void playAnimation(const std::string& name, bool forceComplete, Callback onComplete = {});
    const std::string& currentAnimation() const { return _currentAnimation; }
    /// Arms a callback for the current animation's marker; an armed one that is replaced runs first.
    void armAnimationCallback(Callback callback);
    /// Runs the armed callback, if any, once.
    void doAnimationCallback();

    /// One update of the robot's display tree, in milliseconds: the agent's update.
    void update(double millis);
    void dispose();
    bool disposed() const { return _disposed; }

  private:
    std::weak_ptr<GameRobot> weakSelf();
    fight::FightClock& tweens();
    void buildCombos();
    void playShieldAnim(int shieldType);
    void onShieldOpen(int shieldType);
    void playShieldHitAnim(const std::shared_ptr<GameRobot>& sender, double reflected, int reflectType,
                           Callback callback);
    void onShieldHitComplete(const std::weak_ptr<GameRobot>& sender, double reflected, int reflectType,
                             const Callback& callback);
    void onReflectedDamageHit(const std::weak_ptr<GameRobot>& sender, double reflected, int reflectType,
                              const Callback& callback);
    void die();

    int _playerId;
    std::shared_ptr<IRobotRecord> _record;
    fight::FightContext* _fight; // not owned: the fight outlives its robots
    RobotTimings _timings;
    IRobotView* _view = nullptr;
    board::ChainBoard* _gameboard = nullptr; // not owned: the board binds itself and outlives no fight
    std::shared_ptr<agent::Agent> _agent;
    std::vector<std::shared_ptr<board::TileCombo>> _tileCombos;
    int _maxFusions = 0;
    bool _frenzyActive = false;
    double _botStrengthPointValue = 0.0;
    double _bigHitThreshold = 0.0;
    IRobotView::ShieldImage _shieldImage = IRobotView::ShieldImage::None;
    std::string _currentAnimation;
    Callback _armedCallback;
    fight::FightClock::CallId _markerCall = 0;
    fight::FightClocks::ListenerId _updateListener = 0;
    bool _disposed = false;
};

} // namespace rivetfall::game::robot
