#pragma once
#include <vector>

namespace rivetfall::core::action {

/// What the game-control actions and the pause screen ask of the battle screen: the board's
/// highlight and conversion, the screen's pause, the enemy agent's switch and quitting the
/// mission. The battle screen implements
/// it; `find` answers the top-most one on the game layer, or null when no battle is shown, in
/// which case those actions do nothing and complete.
class IBattleScreen {
  public:
    virtual ~IBattleScreen() = default;
    virtual void highlightTilesByType(bool highlight, const std::vector<int>& tileTypes) = 0;
    virtual void convertTiles(int fromType, int toType) = 0;
    /// The screen and all its sprites stop or resume their per-frame updates.
    virtual void setBattlePaused(bool paused) = 0;
    /// `overrideActive` of the agent of robot 1 (the enemy).
    virtual void setEnemyAgentOverrideActive(bool active) = 0;
    /// The player abandons the mission: it is lost and the player saved at once.
    virtual void quitMission() = 0;

    /// The top-most battle screen on "SCREEN_LAYER_GAME", or null. Not owned.
    static IBattleScreen* find();
};

} // namespace rivetfall::core::action
