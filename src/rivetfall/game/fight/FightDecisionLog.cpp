/*
 * Turns the bus's events into one text line per decision, holding at most one open decision for
 * each side. Chain and power-up events open a decision, health losses add to the damage of the
 * other side's one, and turn, defeat and match events write it and empty its slot. The bus calls
 * in twice per event, before and after its listeners. Nearly all work happens in the first call,
 * so a decision is already open when the listeners cause its damage. The second call only closes
 * power-ups that end no turn.
 */
#include "rivetfall/game/fight/FightDecisionLog.hpp"

#include <utility>

#include "platform/runtime/Value.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileTypes.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

namespace rivetfall::game::fight {

using events::RivetfallEvents;
using events::SelectionCompleteEvent;
using platform::runtime::Value;

namespace {

const char* sideName(int side)
{
    return side == 0 ? "player" : "enemy";
}

std::string number(double value)
{
    // std::to_string would print 12.0 as "12.000000", so the text comes from the Value instead.
    return Value(value).toString();
}

/// The player id of an event's data, or -1 when it names neither side.
int sideOf(const Value& data)
{
    // The map check comes first, so data of another shape gives -1 before any field is read as a
    // number. An id such as 2 or 0.5 also gives -1, which callers must test before indexing the
    // per-side arrays.
    if (!data.isMap() || !data.get("playerId").isNumber())
        return -1;
    const double id = data.get("playerId").toNumber();
    return id == 0 ? 0 : id == 1 ? 1 : -1;
}

std::string describeChain(const SelectionCompleteEvent& move)
{
    std::string what = "chain type=" + std::to_string(move.tileType) + " strength=" + number(move.strength) +
                       " tiles=" + std::to_string(move.selection.size());
    if (move.combo)
        what += " combo";
    if (move.specialAttackName)
        what += " special=" + *move.specialAttackName;
    int powerUps = 0;
    // A null tile is skipped here but still counts in "tiles=", which is the size of the whole
    // selection.
    for (const auto& tile : move.selection)
        if (tile && tile->type() == board::TileTypes::TILE_TYPE_POWERUP)
            ++powerUps;
    if (powerUps > 0)
        what += " powerups=" + std::to_string(powerUps);
    return what;
}

} // namespace

std::shared_ptr<FightDecisionLog> FightDecisionLog::attach(FightEventBus& events, HealthReader health, Sink sink)
{
    // The log registers after make_shared, not in its constructor, because a weak reference to it
    // can exist only once a shared_ptr owns it. The private Token keeps outside code from
    // constructing a log that was never attached.
    auto log = std::make_shared<FightDecisionLog>(Token{}, std::move(health), std::move(sink));
    events.addWatcher(FightEventBus::Watcher::member(log.get(), &FightDecisionLog::onEvent));
    return log;
}

std::string FightDecisionLog::missionResultLine(bool won)
{
    return MISSION_RESULT + (won ? " won" : " lost");
}

FightDecisionLog::FightDecisionLog(Token, HealthReader health, Sink sink)
    : _health(std::move(health)), _sink(std::move(sink))
{
}

void FightDecisionLog::missionEnded(bool won)
{
    // Open decisions go out first, so the result is the last line of the mission.
    writeAll();
    if (_sink)
        _sink(missionResultLine(won));
}

void FightDecisionLog::onEvent(const FightEvent& event, bool done)
{
    const std::string& type = event.type;
    if (done) {
        // A power-up that throws no bomb has done all it does once its event has been handled.
        if (type == meters::PowerUpMeterModel::ACTIVATE_POWERUP) {
            const int side = sideOf(event.data);
            // The slot may already be empty if a listener ended the turn or the fight during the
            // event. A bomb's decision stays open here and keeps collecting damage.
            if (side >= 0 && _open[static_cast<std::size_t>(side)] &&
                !_open[static_cast<std::size_t>(side)]->endsWithTurn)
                write(side);
        }
        return;
    }
    if (type == SelectionCompleteEvent::SELECTION_COMPLETE) {
        const auto move = event.data.asObject<SelectionCompleteEvent>();
        // The bonus rounds' strikes are the mission's reward, not anybody's choice.
        if (!move || move->isBonusSelection || (move->playerId != 0 && move->playerId != 1))
            return;
        open(move->playerId, describeChain(*move), true);
    } else if (type == meters::PowerUpMeterModel::ACTIVATE_POWERUP) {
        const int side = sideOf(event.data);
        if (side < 0)
            return;
        const int kind = static_cast<int>(event.data.get("powerUpType").toNumber());
        // A thrown bomb ends the turn when it explodes; any other power-up ends no turn.
        open(side,
             "powerup=" + meters::PowerUpTypes::getNameFromType(kind) +
                 " strength=" + number(event.data.get("powerUpStrength").toNumber()),
             kind == meters::PowerUpTypes::BOMB);
    } else if (type == RivetfallEvents::HEALTH_CHANGED) {
        const int hurt = sideOf(event.data);
        const double delta = event.data.isMap() ? event.data.get("delta").toNumber() : 0.0;
        // The loss is credited to the opposite slot: a delta of -12 on side 1 raises the damage in
        // slot 0 from 0 to 12. Healing has a positive delta and is ignored, as is a loss while the
        // other side has nothing open.
        if (hurt >= 0 && delta < 0)
            if (auto& attacker = _open[static_cast<std::size_t>(1 - hurt)])
                attacker->damage -= delta;
    } else if (type == RivetfallEvents::TURN_COMPLETE) {
        if (const int side = sideOf(event.data); side >= 0)
            write(side);
    } else if (type == RivetfallEvents::ROBOT_DEFEATED) {
        // Both sides' open lines carry the loser's name, since either decision may be under way
        // when a robot falls.
        if (const int side = sideOf(event.data); side >= 0)
            writeAll(std::string(" defeated=") + sideName(side));
    } else if (type == RivetfallEvents::MATCH_START) {
        // Leftovers are written before the counter moves, so they keep the number of the fight
        // they belong to.
        writeAll();
        ++_fight;
        _turns = {};
    } else if (type == RivetfallEvents::MATCH_END) {
        writeAll();
    } else if (type == meters::FrenzyMeterModel::ACTIVATE_FRENZY ||
               type == meters::FrenzyMeterModel::DEACTIVATE_FRENZY) {
        if (const int side = sideOf(event.data); side >= 0)
            _kelvo[static_cast<std::size_t>(side)] = type == meters::FrenzyMeterModel::ACTIVATE_FRENZY;
    }
}

void FightDecisionLog::open(int side, std::string what, bool endsWithTurn)
{
    const auto index = static_cast<std::size_t>(side);
    // A side decides once per turn; one whose turn never completed is written as it stands.
    if (_open[index])
        write(side);
    // The mode is read when the decision opens, so a later change during the same decision doesn't
    // alter its line.
    if (_kelvo[index])
        what += " kelvo";
    // The counter is raised before use, so the first decision after a match start is turn 1. The
    // sides count separately.
    _open[index] =
        Decision{.turn = ++_turns[index], .what = std::move(what), .damage = 0.0, .endsWithTurn = endsWithTurn};
}

void FightDecisionLog::write(int side, const std::string& tail)
{
    // An empty slot makes this a no-op, so several closing events in a row, such as a defeat and
    // then the match end, produce a single line.
    auto& decision = _open[static_cast<std::size_t>(side)];
    if (!decision)
        return;
    const std::string line = DECISION + " fight=" + std::to_string(_fight) + " turn=" + std::to_string(decision->turn) +
                             " side=" + sideName(side) + " " + decision->what + " damage=" + number(decision->damage) +
                             " playerHealth=" + health(0) + " enemyHealth=" + health(1) + tail;
    // The slot is emptied once the line is built and before the sink runs, so a sink that leads
    // back here can't write the same decision twice.
    decision.reset();
    if (_sink)
        _sink(line);
}

void FightDecisionLog::writeAll(const std::string& tail)
{
    write(0, tail);
    write(1, tail);
}

std::string FightDecisionLog::health(int playerId) const
{
    // A missing reader counts the same as a slot without a robot.
    const std::optional<double> value = _health ? _health(playerId) : std::nullopt;
    return value ? number(*value) : "-";
}

} // namespace rivetfall::game::fight
