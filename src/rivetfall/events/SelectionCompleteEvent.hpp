#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/events/ChainReactionEntry.hpp"

namespace rivetfall::game::board {
class GameTile;
class TileCombo;
} // namespace rivetfall::game::board

namespace rivetfall::events {

/// One finished move as the battle receives it: a released chain, a bonus-round hit, an enemy
/// move or bombs sent back. A plain carrier sent under SELECTION_COMPLETE; its public fields are
/// the payload. It owns its two lists (copied from the sender's, so the sender may reuse them at
/// once) but shares the tiles, the reaction entries' tiles and the combo with the sender: a tile
/// that has left the grid stays alive while the event holds it.
class SelectionCompleteEvent : public platform::runtime::Object {
public:
    static inline const std::string SELECTION_COMPLETE = "SELECTION_COMPLETE";

    using TileList = std::vector<std::shared_ptr<game::board::GameTile>>;
    using ReactionList = std::vector<ChainReactionEntry>;

    /// Absent lists leave the fields empty.
    SelectionCompleteEvent(int playerId, const TileList* selection, const ReactionList* chainReactionSelection,
                           double strength, int tileType, std::shared_ptr<game::board::TileCombo> combo,
                           bool isValidAttack, std::optional<std::string> specialAttackName = std::nullopt,
                           platform::runtime::Value specialAttackData = {}, bool isBonusSelection = false,
                           int bonusRoundNumber = -1);

    /// The event's name: always SELECTION_COMPLETE; it does not bubble.
    const std::string& type() const { return SELECTION_COMPLETE; }

    int playerId = 0;
    double strength = 0.0;
    int tileType = -1;
    std::shared_ptr<game::board::TileCombo> combo;
    std::optional<std::string> specialAttackName;
    /// A data record, or null.
    platform::runtime::Value specialAttackData;
    bool isBonusSelection = false;
    int bonusRoundNumber = -1;
    bool isValidAttack = false;
    TileList selection;
    ReactionList chainReactionSelection;
};

} // namespace rivetfall::events
