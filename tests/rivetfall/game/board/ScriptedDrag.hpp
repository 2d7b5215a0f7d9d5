#pragma once
// One scripted drag on a small board and the fight events it must send, in order: the rules'
// chain test plays it through the board's touches, the drawn board's test through SDL mouse
// events in a window. Both compare what they hear with the same list.
#include <string>
#include <vector>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"

namespace rivetfall::testing {

/// Every event of the fight as "NAME" or "NAME {json}"; a chain's completion in short.
struct FightEventLog {
    std::vector<std::string> lines;
    std::vector<platform::runtime::Value> data;
    void hear(const game::fight::FightEvent& event)
    {
        std::string line = event.type;
        if (const auto selection = event.data.asObject<events::SelectionCompleteEvent>())
            line += " tiles " + std::to_string(selection->selection.size()) + " type " +
                    std::to_string(selection->tileType) + " strength " +
                    std::to_string(static_cast<int>(selection->strength)) + (selection->isValidAttack ? " attack" : "");
        else if (!event.data.isNull())
            line += " " + event.data.dump();
        lines.push_back(line);
        data.push_back(event.data);
    }
    /// Hears the events a chain sends on that fight's bus.
    void listenTo(game::fight::FightContext& context)
    {
        for (const std::string name : {"SELECTION_COMPLETE", "SELECTION_PREVIEW_CHANGED", "BOARD_TEXT_EFFECT",
                                       "BOARD_FEEDBACK", "BOARD_OWNER_ANIMATION", "FUSION_CREATED", "COMBO_CREATED"})
            context.events().addEventListener(name,
                                              game::fight::FightEventBus::Listener::member(this, &FightEventLog::hear));
    }
};

/// The tweakables of the chain tests, with any further keys (", \"key\": value, ...").
inline void addChainTweakables(const std::string& extra = "")
{
    addRecord<data::TweakableData>("tweakables", R"({
        "powerupStrengthBonusAmount": 3, "fusionThreshold": 4, "lengthBonusModifier": 1,
        "bonusPowerupThreshold": 8, "chainReactionThresholds": [5],
        "fusionBonusMultiplier_1": 2, "fusionBonusMultiplier_2": 3,
        "elementalModifiers": [[1, 1, 1, 1], [1, 1, 1.5, 1], [1, 1, 1, 1], [1, 1, 1, 1]],
        "frenzyMeter": {"bonusMultiplier": 1.5}, "dropWeights": [1, 1, 1, 1, 0, 0, 0, 0, 0])" +
                                                     extra + "}");
}

/// The scripted drag: on this board, against an enemy of this armour, ...
inline const std::vector<std::string> SCRIPTED_DRAG_BOARD{"PPE", "DDD"};
constexpr int SCRIPTED_DRAG_ENEMY_ARMOUR = 2;

/// ... these touches in board units: a press on the first physical tile, a move onto the
/// second, a move within it, a release there ...
struct ScriptedTouch {
    game::board::TouchPhase phase;
    int x;
    int y;
};
inline const std::vector<ScriptedTouch> SCRIPTED_DRAG_TOUCHES{
    {game::board::TouchPhase::Began, 45, 45},
    {game::board::TouchPhase::Moved, 135, 45},
    {game::board::TouchPhase::Moved, 145, 45},
    {game::board::TouchPhase::Ended, 135, 45},
};

/// ... send these events, up to half a second after the release.
inline const std::vector<std::string> SCRIPTED_DRAG_EVENTS{
    R"(BOARD_FEEDBACK {"name":"MAKING_SELECTION","active":true})",
    R"(SELECTION_PREVIEW_CHANGED {"targetPlayerId":0,"show":false})",
    R"(SELECTION_PREVIEW_CHANGED {"targetPlayerId":1,"show":false})",
    R"(BOARD_OWNER_ANIMATION {"name":"windUp"})",
    R"(BOARD_TEXT_EFFECT {"name":"textEffect_validAttack","x":135.0,"y":45.0,"sound":true})",
    R"(SELECTION_PREVIEW_CHANGED {"targetPlayerId":1,"type":0,"delta":-3.0,"shieldDelta":0.0,"show":true})",
    R"(BOARD_FEEDBACK {"name":"MAKING_SELECTION","active":false})",
    R"(SELECTION_PREVIEW_CHANGED {"targetPlayerId":1,"show":false})",
    R"(BOARD_TEXT_EFFECT {"name":"selectionText","type":0,"strength":3.0,"x":135.0,"y":45.0,"sound":false})",
    "SELECTION_COMPLETE tiles 2 type 0 strength 3 attack",
};

} // namespace rivetfall::testing
