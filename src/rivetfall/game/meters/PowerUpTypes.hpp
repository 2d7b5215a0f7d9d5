#pragma once
#include <optional>
#include <string>

namespace rivetfall::game::meters {

/// The seven power-up kinds by number, with their names and icon textures. Static members only.
class PowerUpTypes {
  public:
    PowerUpTypes() = delete;

    static constexpr int INVALID = -1;
    static constexpr int STRENGTH_BONUS = 0;
    static constexpr int HEALTH = 1;
    static constexpr int BOMB = 2;
    static constexpr int CONVERTER = 3;
    static constexpr int BOMB_DEFENSE = 4;
    static constexpr int BOMB_PHYSICAL = 5;
    static constexpr int BOMB_ENERGY = 6;
    static constexpr int NUM_TYPES = 7;

    /// The kind of the name compared in upper case ("bomb_energy" is 6); -1 for any other text.
    static int getTypeFromName(const std::string& name);
    /// The kind's upper-case name; "undefined" for any other number.
    static std::string getNameFromType(int type);
    /// The texture of the kind's icon; the converter's depends on the element (1 to 3). None
    /// for any other kind or converter element.
    static std::optional<std::string> getIconNameFromType(int type, int element = -1);
    /// The strength of a player power-up, read from its tuning value on each call; 0 for the
    /// bomb kinds and any other number.
    static double getPowerUpStrength(int type);
    /// The tile type a bomb counts down on: BOMB_DEFENSE 2, BOMB_PHYSICAL 0, BOMB_ENERGY 3; -1 otherwise.
    static int tileTypeForBombType(int bombType);
    /// The bomb that counts down on a tile type: 0 gives 5, 2 gives 4, 3 gives 6; -1 otherwise.
    static int bombTypeForTileType(int tileType);
    /// True for the three bomb kinds.
    static bool isBombType(int type);
};

} // namespace rivetfall::game::meters
