/*
 * Turns a list of names into required tile types plus at most one element, then holds each
 * finished chain against them. The constructor fills both once and onEvent only reads them. A
 * chain is tested for its player, then for its tile type or combo, then for the element of its
 * elemental tiles, and only a full match reaches the base handler.
 */
#include "rivetfall/core/action/WaitForSelectionCompleteAction.hpp"

#include <algorithm>
#include <map>

#include "platform/runtime/Error.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/board/TileTypes.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;
using game::board::TileTypes;

namespace {
const std::map<std::string, int> ELEMENTS = {{"neutral", 0}, {"fire", 1}, {"water", 2}, {"nature", 3}};
const std::map<std::string, int> TYPES = {
    {"physical", TileTypes::TILE_TYPE_PHYSICAL}, {"elemental", TileTypes::TILE_TYPE_ELEMENTAL},
    {"defense", TileTypes::TILE_TYPE_DEFENSE},   {"energy", TileTypes::TILE_TYPE_ENERGY},
    {"fusion", TileTypes::TILE_TYPE_FUSION},     {"blocker", TileTypes::TILE_TYPE_BLOCKER},
    {"coin", TileTypes::TILE_TYPE_COIN},         {"powerup", TileTypes::TILE_TYPE_POWERUP},
    {"closed", TileTypes::TILE_TYPE_CLOSED}};
} // namespace

WaitForSelectionCompleteAction::WaitForSelectionCompleteAction(int playerId, Value tileNames)
    : WaitForEventAction(events::SelectionCompleteEvent::SELECTION_COMPLETE), _playerId(playerId)
{
    // Repeating one element is accepted, a different one throws: "fire" twice keeps 1, while
    // "fire" with "elemental" throws, because "elemental" asks for 0.
    const auto restrict = [this](int element) {
        if (_element != NO_ELEMENT && _element != element)
            throw platform::runtime::Error(TWO_ELEMENTS);
        _element = element;
    };
    // A value that is not a list skips the loop and leaves no types, so onEvent then turns away
    // every chain.
    for (std::size_t i = 0; tileNames.isList() && i < tileNames.size(); ++i) {
        const std::string name = tileNames.at(i).toString();
        if (const auto element = ELEMENTS.find(name); element != ELEMENTS.end()) {
            _types.push_back(TileTypes::TILE_TYPE_ELEMENTAL);
            restrict(element->second);
        } else if (const auto type = TYPES.find(name); type != TYPES.end()) {
            _types.push_back(type->second);
            if (type->second == TileTypes::TILE_TYPE_ELEMENTAL)
                restrict(0);
        } else {
            throw platform::runtime::Error(INVALID_NAME);
        }
    }
}

void WaitForSelectionCompleteAction::onEvent(platform::display::Event& event)
{
    const auto chain = event.data().asObject<events::SelectionCompleteEvent>();
    if (!chain || chain->playerId != _playerId || _types.empty())
        return;
    if (_types.size() == 1) {
        if (chain->tileType != _types.front())
            return;
    } else {
        // A combo of n types needs n - 1 fusions, so three names ask for a combo with 2. Names are
        // counted with repeats, so "fire" twice takes this branch with two elemental types.
        const auto& combo = chain->combo;
        if (!combo || static_cast<std::size_t>(combo->numFusionsRequired()) + 1 != _types.size() ||
            !combo->containsAllTypes(_types))
            return;
    }
    // Runs after both branches, so a combo that fits by type still fails on a single elemental
    // tile of another element.
    for (const auto& tile : chain->selection) {
        if (!tile || tile->type() != TileTypes::TILE_TYPE_ELEMENTAL)
            continue;
        // Element 0 accepts every element; no restriction accepts no elemental tile.
        if (_element == NO_ELEMENT || (_element != 0 && tile->element() != _element))
            return;
    }
    WaitForEventAction::onEvent(event);
}

} // namespace rivetfall::core::action
