#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rivetfall/game/fight/FightEventBus.hpp"

namespace rivetfall::game::fight {

/// Writes one line per decision of a fight, read from the fight's bus, in the same form for a
/// headless fight and a battle screen's: what each side chose and what it did, never when. A
/// decision is a finished chain ("SELECTION_COMPLETE", bonus-round strikes aside) or a power-up
/// spent from a meter ("ACTIVATE_POWERUP"); its line is written when it is complete: at the
/// "TURN_COMPLETE" of its side, at a defeat ("ROBOT_DEFEATED"), when the fight ends
/// ("MATCH_END") or the next begins, when its side decides again, or for a power-up that throws
/// no bomb once its event has been handled.
///
///     DECISION fight=1 turn=3 side=player chain type=0 strength=12 tiles=4 combo kelvo damage=12 playerHealth=88
///     enemyHealth=40 DECISION fight=1 turn=2 side=enemy chain type=7 strength=0 tiles=0 special=freeze damage=0
///     playerHealth=88 enemyHealth=40 DECISION fight=2 turn=5 side=player powerup=BOMB strength=0 damage=10
///     playerHealth=70 enemyHealth=0 defeated=enemy MISSION_RESULT won
///
/// `fight` counts the fights from 1 ("MATCH_START"); `turn` counts each side's decisions in the
/// fight from 1; `damage` is the health the other robot lost while the decision was under way;
/// the healths are read when the line is written ("-" for a slot without a robot). The tags
/// `combo`, `special=NAME`, `powerups=N` (power-up tiles in the chain) and `kelvo` (the side
/// was in kelvo mode) appear when they apply; `defeated=SIDE` on the lines a defeat completed.
///
/// It watches the bus (FightEventBus::addWatcher), so it may join at any time before the first
/// decision and still notes each event ahead of what it causes. The bus holds it weakly: it
/// stops with its last owner, and the bus may go first.
class FightDecisionLog : public std::enable_shared_from_this<FightDecisionLog> {
    struct Token {
        explicit Token() = default;
    };

  public:
    static inline const std::string DECISION = "DECISION";
    static inline const std::string MISSION_RESULT = "MISSION_RESULT";

    /// Takes each finished line (no line break).
    using Sink = std::function<void(const std::string& line)>;
    /// The health of the robot of that player id (0 the player, 1 the enemy) now, or none.
    using HealthReader = std::function<std::optional<double>(int playerId)>;

    static std::shared_ptr<FightDecisionLog> attach(FightEventBus& events, HealthReader health, Sink sink);
    /// "MISSION_RESULT won" or "MISSION_RESULT lost".
    static std::string missionResultLine(bool won);

    FightDecisionLog(Token, HealthReader health, Sink sink);

    /// Writes the lines of decisions still under way, then the mission's result.
    void missionEnded(bool won);

  private:
    struct Decision {
        int turn = 0;
        std::string what;
        double damage = 0.0;
        /// Completed by its side's turn; false: by the end of its own event.
        bool endsWithTurn = true;
    };

    void onEvent(const FightEvent& event, bool done);
    void open(int side, std::string what, bool endsWithTurn);
    void write(int side, const std::string& tail = {});
    void writeAll(const std::string& tail = {});
    std::string health(int playerId) const;

    HealthReader _health;
    Sink _sink;
    int _fight = 0;
    std::array<int, 2> _turns{};
    std::array<bool, 2> _kelvo{};
    std::array<std::optional<Decision>, 2> _open;
};

} // namespace rivetfall::game::fight
