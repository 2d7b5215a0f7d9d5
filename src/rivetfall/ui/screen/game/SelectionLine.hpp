#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivetfall/game/board/ComboSignature.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::game::board {
class GameTile;
}

namespace tindrel::ui::widget {
class AnimatedSprite;
}

namespace tindrel::animation::particle {
class ParticleSystem;
}

namespace rivetfall::ui::screen::game {

/// The line drawn through a chain while the player drags it: one segment from each chained
/// tile's centre to the next, with particle trails that tell which kinds the chain joins, and a
/// cursor at the chain's end that grows with the chain's strength and sparkles once the chain
/// is long enough for a fusion. Tile positions are top-left corners in the board's tile space.
/// The board creates it, configures it from its layout and drives it; it owns its segments,
/// trails, sparkle and cursor.
class SelectionLine : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static inline const std::string SEGMENT_LAYOUT = "lineSegment";
    static inline const std::string SPARKLE = "particles/fusion_general.pex";
    using TileList = std::vector<std::shared_ptr<rivetfall::game::board::GameTile>>;

    SelectionLine();
    std::string qualifiedClassName() const override { return PACKAGE + "::SelectionLine"; }

    /// The cursor's scale from strength 0 to the "Super" threshold, and its frame set.
    void setup(double minScale, double maxScale, const std::string& attackEffectImageSet);
    /// The chain gained its last tile; `strength` is the chain's strength before it.
    void addPoint(const TileList& selection, int element, double strength);
    /// Drops the last point and its segment; the cursor stays where it is.
    void removePoint();
    /// Rebuilds every segment for the chain as it now is and moves the cursor.
    void setTypeFromSelection(const TileList& selection, int element, double strength);
    void clearLine();
    /// Flies a copy of the cursor from the chain's end to a stage point; it goes when it gets there.
    void doCompletionEffect(tindrel::ui::SpriteBase& parentSprite, const Point& globalTarget, double duration);
    void dispose() override;

    /// The cursor's scale for a strength: clamped between the minimum and maximum scales.
    double cursorScale(double strength) const;
    /// The trail particle of a chain's sorted types for the owner's element; "" for none.
    static std::string trailParticle(const std::vector<int>& sortedTypes, int element);
    /// The distinct types of the chain, without fusion tiles and power-ups, elemental first,
    /// then energy.
    static std::vector<int> getSortedTileTypes(const TileList& selection);

    std::size_t pointCount() const { return _points.size(); }
    std::size_t segmentCount() const { return _segments.size(); }
    const std::vector<std::shared_ptr<tindrel::ui::SpriteBase>>& segments() const { return _segments; }
    /// The trail each segment carries ("" for none), in order.
    const std::vector<std::string>& segmentTrails() const { return _segmentTrails; }
    const std::shared_ptr<tindrel::ui::widget::AnimatedSprite>& cursor() const { return _cursorSprite; }
    bool sparkling() const { return static_cast<bool>(_cursorParticles); }
    std::optional<Point> lastActivePoint() const { return _lastActivePoint; }

  private:
    void rebuildSegments(const std::vector<int>& types);
    void createSegment(const Point& a, const Point& b, const std::vector<int>& types);
    void updateSelectionImage(double strength);
    double tileRadius() const;

    std::optional<Point> _lastActivePoint;
    std::shared_ptr<tindrel::ui::widget::AnimatedSprite> _cursorSprite;
    std::shared_ptr<tindrel::animation::particle::ParticleSystem> _cursorParticles;
    rivetfall::game::board::ComboSignature _tileSignature{};
    int _element = -1;
    double _minScale = 0.0;
    double _scaleRange = 0.0;
    double _maxStrengthThreshold = 1.0;
    double _currentStrength = 0.0;
    std::string _attackEffectImageSet;
    std::vector<Point> _points;
    std::vector<std::shared_ptr<tindrel::ui::SpriteBase>> _segments;
    std::vector<std::string> _segmentTrails;
    double _radius = 0.0;
};

} // namespace rivetfall::ui::screen::game
