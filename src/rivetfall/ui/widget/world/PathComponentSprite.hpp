#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Point.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::widget::world {

/// One piece of a road on the region map, built from its own layout: the cell it sits in, the
/// sides through which it leaves that cell ("directionCode") and its two looks, the layout items
/// "active" and "inactive", of which one is on the piece at a time once its state has been set.
/// The piece's origin stands for the middle of its cell.
class PathComponentSprite : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget.world";
    static inline const std::string LEFT = "l";
    static inline const std::string RIGHT = "r";
    static inline const std::string UP = "u";
    static inline const std::string DOWN = "d";
    static inline const std::string MIDDLE = "m";
    static const std::map<std::string, std::string> OPPOSITE_PATH_DIR;

    std::string qualifiedClassName() const override { return PACKAGE + "::PathComponentSprite"; }

    int row = 0;
    int column = 0;

    void init() override;
    void dispose() override;
    /// Reads "directionCode" (each character lower-cased and kept when it is a side), then the
    /// sprite base's keys, which end in init.
    void setupFromLayout(const Value& itemDescriptor) override;
    /// The sides through which the piece leaves its cell, in the order of its direction code.
    const std::vector<std::string>& directions() const { return _pathDirections; }
    /// The points the robot passes crossing the piece from the entry side to the exit side, in the
    /// piece's coordinates: none for equal sides, else the middle (unless one side is the
    /// middle) and then the exit side's point.
    std::vector<platform::display::Point> getMovePoints(const std::string& entrySide,
                                                        const std::string& exitSide) const;
    /// Whether the "active" look is on the piece.
    bool active() const;
    /// Puts the one look on the piece and keeps the other aside.
    void setActive(bool value);

  private:
    platform::display::Point pointOfSide(const std::string& side) const;

    std::shared_ptr<platform::display::DisplayObject> _activeSprite;
    std::shared_ptr<platform::display::DisplayObject> _inactiveSprite;
    std::vector<std::string> _pathDirections;
};

} // namespace rivetfall::ui::widget::world
