#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.hpp"
#include "rivetfall/game/board/TileMetrics.hpp"
#include "rivetfall/game/board/TileTypes.hpp"

namespace rivetfall::game::board {

/// One tile of the chain board as the rules see it: its kind (type, element, power-up kind and
/// strength, arrow), its gravity and removal flags, its display state and its cell. The board
/// screen draws it; a tile built with radius 0 is a bare data tile, the chain element of the
/// enemy's synthetic moves. Tiles are shared (std::shared_ptr): a tile that has left the grid
/// stays alive while an event or an effect still holds it. The metrics are shared with the
/// fight that built the tile; a tile built without them measures with a radius of its own.
class GameTile : public platform::runtime::Object, public TileTypes {
  public:
    static constexpr int TILE_STATE_NORMAL = 0;
    static constexpr int TILE_STATE_SELECTED = 1;
    static constexpr int TILE_STATE_DIMMED = 2;
    static constexpr int TILE_STATE_HIGHLIGHTED = 3;

    static constexpr int REACTION_TYPE_INVALID = -1;
    static constexpr int REACTION_TYPE_HORIZONTAL = 0;
    static constexpr int REACTION_TYPE_VERTICAL = 1;
    static constexpr int NUM_REACTION_TYPES = 2;

    static constexpr int ELEMENT_INVALID = -1;
    static constexpr int ELEMENT_NEUTRAL = 0;
    static constexpr int ELEMENT_FIRE = 1;
    static constexpr int ELEMENT_WATER = 2;
    static constexpr int ELEMENT_NATURE = 3;

    /// The fall speed of tiles in board units per second.
    static constexpr double DROP_RATE = 600.0;

    static inline const std::string ATLAS = "textures/shared/board_FX.atf:";

    /// `radius` is the whole number the board passes (half a cell, cut); it claims the fight's
    /// shared radius when that is still unset.
    GameTile(std::shared_ptr<TileMetrics> metrics, int type, int column, int row, int radius, int elementType = -1,
             int powerupType = -1, double powerUpStrength = 0.0, int chainReactionType = -1);

    /// The asset name of a tile image; "" where no rule applies, and "_on" appended when highlighted.
    static std::string getTextureName(int type, int elementType, int powerupType, bool highlighted, int column,
                                      int row);

    int type() const { return _type; }
    int element() const { return _elementType; }
    int state() const { return _state; }

    int powerUpType() const { return _powerUpType; }
    void setPowerUpType(int type) { _powerUpType = type; }
    double powerUpStrength() const { return _powerUpStrength; }
    /// Stores max(value, 0) as the strength and as its preview.
    void setPowerUpStrength(double value);
    double powerUpStrengthPreview() const { return _powerUpStrengthPreview; }
    /// Stores max(value, 0).
    void setPowerUpStrengthPreview(double value);
    double initialPowerUpStrength() const { return _initialPowerUpStrength; }
    bool isPowerUp() const { return _type == TILE_TYPE_POWERUP; }
    /// The text a bomb's countdown shows: the strength's shortest decimal form ("3", "2.5").
    std::string strengthText() const;

    bool fixed() const { return _fixed; }
    /// Fixing a fusion tile also makes it unconsumable, for good.
    void setFixed(bool fixed);
    bool locked() const { return _locked; }
    /// Freezing sets locked and fixed; thawing clears locked, and fixed unless a fusion tile.
    void setLocked(bool locked);
    bool lockAfterDropComplete() const { return _lockAfterDropComplete; }
    void setLockAfterDropComplete(bool lock) { _lockAfterDropComplete = lock; }
    bool consumable() const { return _consumable; }

    bool canChainReact() const { return _chainReactionType != REACTION_TYPE_INVALID; }
    int chainReactionType() const { return _chainReactionType; }
    /// Sets both the arrow's own direction and the override.
    void setChainReactionType(int type);
    /// The override when set, the own direction otherwise.
    int overrideChainReactionType() const;
    void setOverrideChainReactionType(int type) { _overrideChainReactionType = type; }
    void resetChainReactionType() { _overrideChainReactionType = REACTION_TYPE_INVALID; }

    bool forceDarken() const { return _forceDarken; }
    void setForceDarken(bool force) { _forceDarken = force; }
    bool forceUnselectable() const { return _forceUnselectable; }
    void setForceUnselectable(bool force) { _forceUnselectable = force; }

    int column() const { return _column; }
    int row() const { return _row; }
    void setRow(int row) { _row = row; }

    /// The tile's top-left corner in its parent's coordinates.
    double x() const { return _x; }
    double y() const { return _y; }
    void setPosition(double x, double y)
    {
        _x = x;
        _y = y;
    }
    /// The fight's shared radius (the tile's own when it has no metrics).
    double radius() const;
    double centerX() const { return _x + radius(); }
    double centerY() const { return _y + radius(); }
    /// The touch test in the parent's coordinates. With `useRect` the touch square (2 x radius
    /// on each side, fixed when the tile was built): left and top edges in, right and bottom
    /// edges out. Otherwise the inscribed circle: strictly nearer the centre than the radius.
    bool containsPoint(double px, double py, bool useRect) const;

    // The display state, with the guards the board relies on.
    void select();
    void deselect();
    void highlight();
    void darken();

    /// Sets type and element at once; kind, strength, flags and arrow stay.
    void changeType(int type, int elementType);
    /// Starts an animated conversion: the kind stays as it is (and logic reads the old type)
    /// until completeConversion, which the screen calls at the conversion's midpoint. A new
    /// conversion replaces one still pending.
    void convert(int newType, int powerUpType = -1, double powerUpStrength = 0.0);
    bool conversionPending() const { return _pendingConversion.has_value(); }
    /// Applies the pending conversion; nothing when none is pending.
    void completeConversion();

  private:
    void initializePowerUp();

    struct Conversion {
        int type;
        int powerUpType;
        double powerUpStrength;
    };

    std::shared_ptr<TileMetrics> _metrics;
    int _ownRadius;
    int _type = TILE_TYPE_INVALID;
    int _elementType = ELEMENT_INVALID;
    int _state = TILE_STATE_NORMAL;
    int _powerUpType = -1;
    double _powerUpStrength = 0.0;
    double _initialPowerUpStrength = 0.0;
    double _powerUpStrengthPreview = 0.0;
    bool _fixed = false;
    bool _locked = false;
    bool _lockAfterDropComplete = false;
    bool _consumable = true;
    int _chainReactionType = REACTION_TYPE_INVALID;
    int _overrideChainReactionType = REACTION_TYPE_INVALID;
    bool _forceDarken = false;
    bool _forceUnselectable = false;
    int _column = -1;
    int _row = -1;
    double _x = 0.0;
    double _y = 0.0;
    double _touchSide = 0.0;
    std::optional<Conversion> _pendingConversion;
};

} // namespace rivetfall::game::board
