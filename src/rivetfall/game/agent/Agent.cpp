/*
 * Drives a robot by running one behaviour at a time and switching when another qualifies.
 * Construction builds the behaviours and spends the stat points; the match start event then
 * activates the current behaviour, and updates pass through one gate that checks the flags and
 * both robots. Actions call back into updateBehaviours as they complete, so a switch can happen
 * deep inside the current behaviour's own update. Disposal closes the gate before it tears the
 * behaviours down.
 */
#include "rivetfall/game/agent/Agent.hpp"

#include <cmath>
#include <exception>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/agent/BehaviourState.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::game::agent {

using events::RivetfallEvents;

// Match events reach an agent only through the listeners added here. One built straight through
// the constructor has spent its points but stays inactive until setActive is called.
std::shared_ptr<Agent> Agent::create(const std::shared_ptr<robot::GameRobot>& owner,
                                     const std::shared_ptr<robot::GameRobot>& enemy,
                                     std::shared_ptr<const data::AgentData> data)
{
    auto agent = std::make_shared<Agent>(owner, enemy, std::move(data));
    // After construction: the listeners watch the agent through its shared pointer.
    agent->_bus->addEventListener(RivetfallEvents::MATCH_START, agent->listener(&Agent::onMatchStart));
    agent->_bus->addEventListener(RivetfallEvents::MATCH_END, agent->listener(&Agent::onMatchEnd));
    return agent;
}

Agent::Agent(const std::shared_ptr<robot::GameRobot>& owner, const std::shared_ptr<robot::GameRobot>& enemy,
             std::shared_ptr<const data::AgentData> data)
    : _owner(owner), _enemy(enemy), _bus(&owner->fight().events()), _data(std::move(data))
{
    _behaviours = _data->createBehaviours<BehaviourState>(owner);
    // Thrown before any points are spent, and it guarantees that index 0 exists for the later uses
    // of _current.
    if (_behaviours.empty())
        throw platform::runtime::Error("AgentData [" + _data->key() + "] does not contain any behaviours!");
    // One flag per behaviour, so a condition that throws at every check is logged once, not each
    // time.
    _failureLogged.assign(_behaviours.size(), false);
    spendAvailablePoints();
}

// Adding and removing each build a new listener from the same object and method, so removal relies
// on two such listeners comparing equal.
fight::FightEventBus::Listener Agent::listener(void (Agent::*method)(const fight::FightEvent&))
{
    return fight::FightEventBus::Listener::member(this, method);
}

// The two flags are independent: match events change _active and leave _overrideActive alone, so
// an override survives the start of the match. A robot that no longer exists counts like a dead
// one.
bool Agent::mayAct() const
{
    if (_disposed || !_active || !_overrideActive)
        return false;
    const auto owner = _owner.lock();
    const auto enemy = _enemy.lock();
    return owner && enemy && !owner->isDead() && !enemy->isDead();
}

void Agent::update(double millis)
{
    if (mayAct())
        _behaviours[_current]->update(millis);
}

void Agent::updateBehaviours()
{
    if (mayAct())
        chooseBehaviour();
}

// List order is priority, because the scan starts at 0 and stops at the first match. With
// behaviour 1 current and both 0 and 2 qualifying, 0 wins. The current one is skipped, and it
// simply carries on when no other qualifies.
void Agent::chooseBehaviour()
{
    for (std::size_t i = 0; i < _behaviours.size(); ++i) {
        if (i == _current)
            continue;
        bool qualifies = false;
        try {
            qualifies = _behaviours[i]->shouldActivate();
        } catch (const std::exception& error) {
            // A broken condition must not stop the fight: the behaviour is passed over.
            if (!_failureLogged[i]) {
                _failureLogged[i] = true;
                tindrel::utils::Debugger::logError(this, "Behaviour " + std::to_string(i) + " of AgentData [" +
                                                             _data->key() + "] skipped: " + error.what());
            }
        }
        if (!qualifies)
            continue;
        // The old behaviour completes while _current still points to it. The index moves before
        // activation, so code that activation calls back into already sees the new behaviour.
        _behaviours[_current]->complete();
        _current = i;
        ++_behaviourSwitches;
        _behaviours[_current]->activate();
        return;
    }
}

void Agent::spendAvailablePoints()
{
    const auto owner = _owner.lock();
    robot::IRobotRecord& record = owner->record();
    const auto robotData = record.robotData();
    // The sum is truncated, not its parts: 2 unspent points plus 1.7 extra give 3 to spend.
    const auto points = static_cast<long long>(std::trunc(record.unspentPoints() + _data->extraUnspentPoints()));
    // An agent cap of 0 or more overrides the robot type's cap; a negative one falls back to it.
    // Fractions are dropped, so 12.9 caps at 12.
    const auto cap = [](double fromAgent, double fromType) {
        return std::trunc(fromAgent >= 0 ? fromAgent : fromType);
    };
    // Index order is shared by the caps, the weights and the two lambdas below: physical,
    // elemental, defense, shield capacity. Change one and the others must follow.
    const double caps[4] = {
        cap(_data->maxPhysical(), robotData ? robotData->physicalStrengthMax() : 0.0),
        cap(_data->maxElemental(), robotData ? robotData->elementalStrengthMax() : 0.0),
        cap(_data->maxDefense(), robotData ? robotData->defenseStrengthMax() : 0.0),
        cap(_data->maxShieldCapacity(), robotData ? robotData->shieldCapacityMax() : 0.0),
    };
    const double weights[4] = {_data->physicalSpendWeight(), _data->elementalSpendWeight(), _data->defenseSpendWeight(),
                               _data->shieldCapacitySpendWeight()};
    const auto value = [&record](int stat) {
        switch (stat) {
        case 0:
            return record.physicalStrength(false);
        case 1:
            return record.elementalStrength(false);
        case 2:
            return record.defenseStrength(false);
        default:
            return record.shieldCapacity();
        }
    };
    const auto raise = [&record, &value](int stat) {
        const double next = value(stat) + 1;
        switch (stat) {
        case 0:
            record.setPhysicalStrength(next);
            break;
        case 1:
            record.setElementalStrength(next);
            break;
        case 2:
            record.setDefenseStrength(next);
            break;
        default:
            record.setShieldCapacity(next);
            break;
        }
    };
    // Points draw from the fight's logic stream, one number per point, so changing the number of
    // draws shifts what later users of that stream receive.
    auto& random = owner->fight().logicRandom();
    for (long long spent = 0; spent < points; ++spent) {
        // A stat at its cap is still a candidate, so it can end one above the cap.
        double total = 0.0;
        bool candidate[4] = {};
        for (int stat = 0; stat < 4; ++stat) {
            // Worked out afresh for each point, since the previous raise may have pushed a stat
            // out. With a cap of 10, a stat at 10 can rise to 11 and then drops out.
            candidate[stat] = value(stat) <= caps[stat];
            if (candidate[stat])
                total += weights[stat];
        }
        // No remaining candidate carries weight, so the rest of the points are not spent.
        if (total <= 0)
            return;
        // A weighted pick by running sum. With weights 1, 2, 0 and 1, all candidates, the total is
        // 4; a draw of 2.5 passes the first sum of 1 and lands within the second of 3, so
        // elemental strength rises.
        const double r = random.nextDouble() * total;
        double running = 0.0;
        for (int stat = 0; stat < 4; ++stat) {
            // A weight of 0 never wins, even when the draw is exactly 0.
            if (!candidate[stat] || weights[stat] <= 0)
                continue;
            running += weights[stat];
            if (r <= running) {
                raise(stat);
                break;
            }
        }
    }
}

void Agent::onMatchStart(const fight::FightEvent&)
{
    // Listens once, so a repeated start event does not activate the current behaviour a second
    // time.
    _bus->removeEventListener(RivetfallEvents::MATCH_START, listener(&Agent::onMatchStart));
    _active = true;
    _behaviours[_current]->activate();
}

void Agent::onMatchEnd(const fight::FightEvent&)
{
    // Only closes the gate; the current behaviour is neither completed nor disposed here.
    _active = false;
}

void Agent::dispose()
{
    if (_disposed)
        return;
    // Set before the behaviours are disposed, because an action releasing its input block sends an
    // event, and anything that calls back here must find the agent unable to act.
    _disposed = true;
    _active = false;
    _bus->removeEventListener(RivetfallEvents::MATCH_START, listener(&Agent::onMatchStart));
    _bus->removeEventListener(RivetfallEvents::MATCH_END, listener(&Agent::onMatchEnd));
    for (const auto& behaviour : _behaviours)
        behaviour->dispose();
    _owner.reset();
    _enemy.reset();
}

} // namespace rivetfall::game::agent
