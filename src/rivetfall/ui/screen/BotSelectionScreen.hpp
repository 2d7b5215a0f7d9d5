#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::data::player {
class PlayerInfo;
class RobotInfo;
} // namespace rivetfall::data::player

namespace tindrel::core::action {
class ActionQueue;
}
namespace tindrel::ui::widget {
class ButtonBase;
}

namespace rivetfall::ui::screen {

namespace robot {
class Robot;
}

/// The screen of a player who owns no active robot, built from its layout "botSelectionScreen".
/// It shows the starter robot, with a random name, in the slot "robotDisplay1" and plays the
/// introduction sequence "robotIntroduction" over it on its own queue, whose scope holds
/// "robotSpeech", "tapHint", "screen", the robot view under its type key "basebot" and the
/// slot's "selectBtn". When the sequence has run the robot becomes the player's active robot:
/// during a tutorial the screen then pops itself and sends "BOT_SELECTION_COMPLETE", otherwise
/// it swaps the home screen in on its own layer. Nothing is given before the sequence ends, so
/// a player who leaves during it sees the screen again at the next start.
class BotSelectionScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    /// The robot types the screen offers, one per slot.
    static inline const std::vector<std::string> STARTER_ROBOT_TYPES{"basebot"};
    /// The slots the robots stand in, each with a "robotContainer" and a "selectBtn".
    static inline const std::vector<std::string> ROBOT_SLOTS{"robotDisplay1"};
    static inline const std::string INTRODUCTION_SEQUENCE = "robotIntroduction";
    static inline const std::string SPEECH_BUBBLE = "robotSpeech";
    static inline const std::string TAP_HINT = "tapHint";
    static inline const std::string SCREEN_SCOPE = "screen";
    static inline const std::string SELECT_BUTTON = "selectBtn";
    static inline const std::string ROBOT_CONTAINER = "robotContainer";
    static inline const std::string HOME_SCREEN = "homeScreen";
    static inline const std::string MISSING_ITEM = "The first-robot screen's layout has no item ";
    static constexpr double INTRODUCTION_DELAY_SECONDS = 0.5;
    static constexpr double FADE_SECONDS = 0.5;

    BotSelectionScreen();
    ~BotSelectionScreen() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::BotSelectionScreen"; }

    /// Throws runtime::Error MISSING_ITEM and the path for a missing slot, container, button,
    /// speech bubble or hint; the static-data store's error for a missing robot type, name
    /// group or sequence.
    void init() override;
    void dispose() override;

    /// The robot views built, one per slot.
    const std::vector<std::shared_ptr<robot::Robot>>& robotViews() const { return _robots; }
    const std::shared_ptr<tindrel::core::action::ActionQueue>& introductionQueue() const { return _queue; }

    /// The starter robot of the type as the screen shows it: id 0, level 1, the type's record
    /// (a missing one throws the static-data store's error) and a name drawn from the group
    /// "playerbotNames", translated.
    static std::shared_ptr<data::player::RobotInfo> makeStarterRobot(const std::string& type,
                                                                     tindrel::utils::IRandom& random);
    /// The player takes the robot chosen: a robot of its name and type joins the player's (with
    /// its type's base equipment), becomes the active robot ("ACTIVE_BOT_CHANGED") and
    /// "activeBotChanged" is sent to analytics. Answers the new robot's id.
    static std::int32_t giveRobot(data::player::PlayerInfo& player, const data::player::RobotInfo& chosen);
    /// Whether a tutorial may replace the robot: a starter type still at level 1 with no
    /// experience, as the first-robot screen gives it. Robots a player has played stay.
    static bool isUntouchedStarter(const data::player::RobotInfo& robot);
    /// The draw of the starter robots' names; a clock-seeded one unless set (tests set one).
    static void setNameRandom(std::shared_ptr<tindrel::utils::IRandom> random) { s_nameRandom = std::move(random); }

  protected:
    void finishedActionQueue(platform::display::Event& event);

  private:
    platform::display::EventListener queueListener();
    static tindrel::utils::IRandom& nameRandom();

    std::shared_ptr<tindrel::core::action::ActionQueue> _queue;
    std::vector<std::shared_ptr<robot::Robot>> _robots;                           // in the slots' containers
    std::vector<std::shared_ptr<tindrel::ui::widget::ButtonBase>> _selectButtons; // in the slots
    bool _finished = false;
    static inline std::shared_ptr<tindrel::utils::IRandom> s_nameRandom;
};

} // namespace rivetfall::ui::screen
