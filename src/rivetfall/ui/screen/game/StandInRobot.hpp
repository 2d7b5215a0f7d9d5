#pragma once
#include <array>
#include <memory>
#include <vector>

#include "rivetfall/game/board/IBoardRobot.hpp"

namespace rivetfall::ui::screen::game {

/// A robot record for a board shown without a battle (the board's screen demo): fixed tile
/// strengths, an element, an armour rating and fusions, and no combos.
class StandInRobot : public rivetfall::game::board::IBoardRobot {
  public:
    StandInRobot(int playerId, int element, int armourRating, int maxFusions)
        : _playerId(playerId), _element(element), _armour(armourRating), _fusions(maxFusions)
    {
    }

    int playerId() const override { return _playerId; }
    double strengthForTileType(int type) const override { return type >= 0 && type < 9 ? 2.0 : 0.0; }
    double shieldAmount() const override { return 0.0; }
    int shieldType() const override { return -1; }
    int element() const override { return _element; }
    int armourRating() const override { return _armour; }
    int maxFusions() const override { return _fusions; }
    const std::vector<std::shared_ptr<rivetfall::game::board::TileCombo>>& combos() const override { return _combos; }
    void setGameboard(rivetfall::game::board::ChainBoard*) override {}

  private:
    int _playerId;
    int _element;
    int _armour;
    int _fusions;
    std::vector<std::shared_ptr<rivetfall::game::board::TileCombo>> _combos;
};

} // namespace rivetfall::ui::screen::game
