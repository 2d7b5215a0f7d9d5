/*
 * Test doubles and builders that let combo code run without a real board, robot or timer. One
 * function gives the engine a constructor for the combo and bonus classes, and another turns short
 * names into a vector of tiles. A fake robot supplies only a player id, while a fake controller
 * turns each request it receives into a line of text. Requests land in one shared log in call
 * order, so a test can compare the whole sequence, and postponed work runs only when the test asks
 * for it.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/game/board/BonusShieldDamage.hpp"
#include "rivetfall/game/board/BonusStrength.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IComboController.hpp"
#include "rivetfall/game/board/IComboRobot.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/robot/ShieldCombo.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ClassType.hpp"
#include "tindrel/core/ObjectConstructor.hpp"

namespace rivetfall::testing {

/// Installs an object constructor that builds the combos and bonus effects.
inline void installComboConstructor()
{
    using platform::runtime::Value;
    using tindrel::core::ClassType;
    struct Constructor : tindrel::core::ObjectConstructor {
        Constructor()
        {
            // The key is the package constant plus the class name, so a lookup has to use that
            // full form. The template arguments list four Value parameters, and the braces supply
            // two empty Values; keep both in step with the constructor of the class.
            registerClassType(ClassType::of<game::board::BonusStrength>(
                game::board::BonusStrength::PACKAGE + "::BonusStrength",
                ClassType::constructor<game::board::BonusStrength, Value, Value, Value, Value>({Value(), Value()})));
            registerClassType(ClassType::of<game::board::BonusShieldDamage>(
                game::board::BonusShieldDamage::PACKAGE + "::BonusShieldDamage",
                ClassType::constructor<game::board::BonusShieldDamage, Value, Value, Value, Value, Value>(
                    {Value(), Value()})));
            // Seven Value parameters are listed here against six empty ones in the braces,
            // compared with five and two for the shield bonus above.
            registerClassType(ClassType::of<game::board::TileCombo>(
                game::board::TileCombo::PACKAGE + "::TileCombo",
                ClassType::constructor<game::board::TileCombo, Value, Value, Value, Value, Value, Value, Value>(
                    {Value(), Value(), Value(), Value(), Value(), Value()})));
        }
    };
    // The shared pointer keeps the constructor object usable after this function returns, even
    // though its type is local. Call this before a test builds anything by class name.
    tindrel::Engine::setObjectConstructor(std::make_shared<Constructor>());
}

/// Data tiles by short names: P physical, E elemental, D defense, F fusion, H a health
/// power-up, BP a physical bomb.
inline std::vector<std::shared_ptr<game::board::GameTile>> chain(const std::vector<std::string>& names)
{
    std::vector<std::shared_ptr<game::board::GameTile>> tiles;
    // Order and duplicates are kept, so {"P", "F", "P"} gives three tiles of types 0, 4 and 0. A
    // name that matches no branch also becomes type 4, which means a typo yields a fusion tile
    // rather than an error. All tiles have null metrics, radius 0 and the same cell, so tests
    // can't tell them apart by position.
    for (const auto& name : names) {
        if (name == "H")
            tiles.push_back(std::make_shared<game::board::GameTile>(nullptr, 7, 0, 0, 0, 0, 1));
        else if (name == "BP")
            tiles.push_back(std::make_shared<game::board::GameTile>(nullptr, 7, 0, 0, 0, 0, 5, 3.0));
        else
            tiles.push_back(std::make_shared<game::board::GameTile>(nullptr,
                                                                    name == "P"   ? 0
                                                                    : name == "E" ? 1
                                                                    : name == "D" ? 2
                                                                                  : 4,
                                                                    0, 0, 0, 0));
    }
    return tiles;
}

struct FakeRobot : game::board::IComboRobot {
    // In the initializer the outer id is the member and the inner one the parameter.
    explicit FakeRobot(int id) : id(id) {}
    int playerId() const override { return id; }
    int id;
};

/// Records what a firing combo asked for; delayed calls wait until runDelayed.
struct FakeController : game::board::IComboController {
    void attackPlayer(int playerId, const std::vector<std::shared_ptr<game::board::GameTile>>& tiles, int tileType,
                      double strength, const std::shared_ptr<game::board::TileCombo>& combo,
                      bool isValidAttack) override
    {
        // The cast drops the fraction, so a strength of 7.9 is logged as 7. A null combo is logged
        // as "none", and an invalid attack just lacks the last word, as in "attack 2 tiles 3 type
        // 0 strength 7 combo".
        log.push_back("attack " + std::to_string(playerId) + " tiles " + std::to_string(tiles.size()) + " type " +
                      std::to_string(tileType) + " strength " + std::to_string(static_cast<int>(strength)) +
                      (combo ? " combo" : " none") + (isValidAttack ? " valid" : ""));
    }
    void addEquipmentComboUsed(const std::string& point) override { log.push_back("used " + point); }
    void doCompletionEffect(game::board::IComboRobot& owner) override
    {
        log.push_back("completion effect " + std::to_string(owner.playerId()));
    }
    void activateShield(game::board::IComboRobot& owner, double strength, int shieldType) override
    {
        log.push_back("shield " + std::to_string(owner.playerId()) + " strength " +
                      std::to_string(static_cast<int>(strength)) + " type " + std::to_string(shieldType));
    }
    void completeTurn(int playerId) override { log.push_back("complete " + std::to_string(playerId)); }
    void delayCall(double delay, std::function<void()> call) override
    {
        // A delay below one second is logged as "delay 0", because the fraction is cut here too.
        log.push_back("delay " + std::to_string(static_cast<int>(delay)));
        delayed.push_back(std::move(call));
    }
    void runDelayed()
    {
        // The list is moved out before the loop because a call may itself ask for another delay.
        // That new call goes into the emptied member, so it doesn't disturb the iteration and
        // waits for the next runDelayed.
        auto calls = std::move(delayed);
        delayed.clear();
        for (auto& call : calls)
            call();
    }

    std::vector<std::string> log;
    // Anything a stored call captures by reference must stay alive until it is run.
    std::vector<std::function<void()>> delayed;
};

} // namespace rivetfall::testing
