#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "rivetfall/game/board/TileMetrics.hpp"
#include "rivetfall/game/fight/FightClocks.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"
#include "rivetfall/game/fight/FightTuning.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::game::board {
class GameTile;
class TileCombo;
} // namespace rivetfall::game::board

namespace rivetfall::game::fight {

/// Everything one fight keeps for itself: the tile metrics, two random streams (the logic
/// stream decides the fight; the cosmetic stream serves delays, bounces and shakes, so a
/// cosmetic change never changes a fight), the clocks, the tuning read when the fight began
/// and the fight's event bus. The battle owns it for the length of a fight; tiles share its
/// metrics and may outlive it.
class FightContext {
  public:
    struct Seeds {
        std::uint64_t logic = 1;
        std::uint64_t cosmetic = 2;
    };

    /// Reads the tuning from the tweakables; a bad scale factor throws as TileMetrics does.
    explicit FightContext(Seeds seeds, double scaleFactor = 1.0);

    tindrel::utils::IRandom& logicRandom() { return _logic; }
    tindrel::utils::IRandom& cosmeticRandom() { return _cosmetic; }
    const std::shared_ptr<board::TileMetrics>& metrics() const { return _metrics; }
    FightClocks& clocks() { return _clocks; }
    const FightTuning& tuning() const { return _tuning; }
    FightEventBus& events() { return _events; }

    /// A board tile of this fight, built with the board's radius.
    std::shared_ptr<board::GameTile> makeTile(int type, int column, int row, int elementType = -1, int powerupType = -1,
                                              double powerUpStrength = 0.0, int chainReactionType = -1) const;
    /// A bare data tile: column 0, row 0, radius 0, never on a board.
    static std::shared_ptr<board::GameTile> makeDataTile(int type, int elementType = -1);
    /// The chain of an enemy's combo attack: for each tile type the combo holds, in ascending
    /// order, a data tile of that type in the element, with a fusion data tile before all but the first.
    static std::vector<std::shared_ptr<board::GameTile>> comboDataTiles(const board::TileCombo& combo, int elementType);

  private:
    tindrel::utils::Random _logic;
    tindrel::utils::Random _cosmetic;
    std::shared_ptr<board::TileMetrics> _metrics;
    FightClocks _clocks;
    FightTuning _tuning;
    FightEventBus _events;
};

} // namespace rivetfall::game::fight
