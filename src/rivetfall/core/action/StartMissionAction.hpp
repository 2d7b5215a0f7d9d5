#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Starts the mission of that key: a new mission run, a tutorial pass, the last played mission,
/// "MISSION_STARTED", the menus popped and the battle screen swapped in. Lives are not tested.
class StartMissionAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    static inline const std::string GAME_SCREEN = "gameScreen";
    explicit StartMissionAction(std::string missionName);
    std::string qualifiedClassName() const override { return PACKAGE + "::StartMissionAction"; }
    void start() override;

  private:
    std::string _missionName;
};

} // namespace rivetfall::core::action
