#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::screen::game {
class GameBoard;
}

namespace rivetfall::ui::widget {

/// The tutorial's hand that traces a path of board cells over and over: it presses on the first
/// cell, moves through the path (1 s for the first and last legs, 0.5 s for each leg between),
/// lifts, blinks its way back to the first cell and starts again. While it shows, the board's
/// tiles are dimmed and unselectable except the path's. The tutor adds itself to the effects
/// layer; it does not own the board, which must outlive it.
class SelectionTutor : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static constexpr double MOVE_TIME_NORMAL = 0.5;
    static constexpr double MOVE_TIME_EASE = 1.0;
    static constexpr double MOVE_TIME_RESET = 1.0;
    static constexpr double PAUSE_TIME = 0.33;
    static inline const std::string HAND_UP = "textures/shared/board_FX.atf:hand_touch_up";
    static inline const std::string HAND_DOWN = "textures/shared/board_FX.atf:hand_touch_down";
    static inline const std::string PATH_TOO_SHORT = "A selection tutor needs a path of at least two cells, not ";

    /// Cells as points (x the column, y the row). A path of fewer than two cells throws
    /// PATH_TOO_SHORT with the count in square brackets.
    SelectionTutor(screen::game::GameBoard& gameboard, tindrel::ui::SpriteBase& effectsLayer,
                   std::vector<Point> tileLocations);
    std::string qualifiedClassName() const override { return PACKAGE + "::SelectionTutor"; }

    /// Places the hand and masks the board; then the loop starts.
    void start();
    void dispose() override;

    int currentIndex() const { return _currentIndex; }
    bool pressing() const { return _pressing; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& cursor() const { return _cursor; }

  private:
    void activateCursor();
    void onArrival();
    void moveTo(std::size_t index, double time, const std::string& transition, double delay = 0.0);
    Point cellPosition(std::size_t index, const Point& previous) const;
    void showHand(bool down);

    std::vector<Point> _tileLocations;
    int _currentIndex = 0;
    screen::game::GameBoard* _gameboard;
    tindrel::ui::SpriteBase* _effectsLayer;
    std::shared_ptr<tindrel::ui::SpriteBase> _cursor;
    std::shared_ptr<platform::display::Tween> _move;
    Point _target{};
    bool _pressing = false;
};

} // namespace rivetfall::ui::widget
