#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/display/Point.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/ui/screen/game/KeyMeter.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace platform::display {
class DisplayObject;
}

namespace tindrel::core::action {
class ActionQueue;
}

namespace tindrel::ui::widget {
class ButtonBase;
class IProgressBar;
class TextField;
} // namespace tindrel::ui::widget

namespace rivetfall::data {
class MissionStep;
namespace player {
class BotEquipmentInfo;
class MissionInfo;
class RobotInfo;
} // namespace player
namespace reward {
class MissionReward;
}
} // namespace rivetfall::data

namespace rivetfall::ui::widget {
class GlowSpinner;
}

namespace rivetfall::ui::screen::game {
class RobotDisplay;
}

namespace rivetfall::ui::screen::menu {

/// The screen that closes a lost fight, a won mission or a break point, "missionSummaryScreen" on
/// the menu layer above the still-visible battle. After its fade-in it plays, once, the keys won
/// (flying in from the battle's key meter), the experience filling the bar level by level, and the
/// step's rewards thrown across the screen; then it brings in its Continue button, whose callback
/// the battle screen gives. From it the player reaches the Bot Lab through the level-up dialog or
/// by touching a won equipment item.
///
/// Ownership: the screen owns its end-sequence queue and the reward displays it throws (children
/// once thrown). It shares the mission record and the battle's robot slot with the battle screen,
/// which outlives it.
class MissionSummaryScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.menu";

    static inline const std::string KEY_AWARDED = "KEY_AWARDED";
    static inline const std::string EARN_KEYS_STEP = "tutorial_earn_keys";
    static inline const std::string EARN_KEYS_COMPLETE = "TUTORIAL_STEP_COMPLETE_earn_keys";
    static inline const std::string ROBOT_LEVEL_UP_COMPLETE = "ROBOT_LEVEL_UP_COMPLETE";
    static inline const std::string MISSION_ATTEMPT_COMPLETE = "MISSION_ATTEMPT_COMPLETE";

    static inline const std::string SOUND_XP_BONUS = "sounds/sfx_endgame_xp_bonus.mp3";
    static inline const std::string SOUND_LEVEL_CHARGE = "sounds/Power_Charge_Complete_01.mp3";
    static inline const std::string SOUND_LEVEL_UP = "sounds/sfx_endgame_levelup.mp3";
    static inline const std::string SOUND_COIN = "sounds/sfx_tile_finish_coin.mp3";
    static inline const std::string SOUND_ITEM = "sounds/sfx_win_item.mp3";
    static inline const std::string SOUND_LEVEL_UP_DIALOG = "sounds/Combo_stinger_02.mp3";
    static inline const std::string LEVEL_UP_PICTURE = "textures/shared/info_graphics_sheet.atf:level_up";
    static inline const std::string BOT_LAB_LAYOUT = "botLabScreen";

    static constexpr double FADE_TIME = 0.7;
    static constexpr double THROW_TIME = 0.75;
    static constexpr double KEY_FLIGHT_TIME = 0.4;
    static constexpr double KEY_SPINNER_TIME = 0.3;
    static constexpr double SECONDS_PER_XP_POINT = 0.1;
    static constexpr double CONTINUE_SLIDE_TIME = 0.8;
    static constexpr double NAVIGATION_DELAY = 0.25;
    static constexpr double CLOSING_WAIT = 0.5;

    /// The sound of the mission's key of that index (0 to 2).
    static std::string keySound(int keyIndex);

    /// One stretch of the experience bar at one level: from one value to another, 0.1 s a point;
    /// `levelUp` when the robot reaches the next level at its end.
    struct XPFill {
        int level = 0;
        int from = 0;
        int to = 0;
        double seconds = 0;
        bool levelUp = false;
    };
    /// The bar's fills from the start to the end of a run: the rest of each level left, then the
    /// points of the last level (no fill at all is left out: a run without experience has one of
    /// zero points).
    static std::vector<XPFill> xpFills(int startLevel, int startXP, int endLevel, int endXP);
    /// What the experience text shows for the run: fight experience never reads below 0.
    static int foughtXP(int totalXPEarned, int xpRewarded);

    /// What the summary asks of the Bot Lab it pushes: bound to the robot with closing by pop, and
    /// one panel opened (the stats, or the equipment at an item).
    struct BotLabRequest {
        std::shared_ptr<data::player::RobotInfo> robot;
        bool statsPanel = false;
        std::shared_ptr<data::player::BotEquipmentInfo> equipItem;
    };
    /// The Bot Lab's set-up, run in the pushed screen's screen-available callback (the seam where
    /// the Bot Lab binds the robot and opens the panel). While the game registers no class for
    /// the Bot Lab's layout, nothing is pushed at all.
    using BotLabSetUp = std::function<void(tindrel::ui::screen::ScreenBase& botLab, const BotLabRequest& request)>;
    static void setBotLabSetUp(BotLabSetUp setUp);

    using ContinueCallback = std::function<void(const std::vector<platform::runtime::Value>& args)>;

    MissionSummaryScreen();
    ~MissionSummaryScreen() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionSummaryScreen"; }

    // Properties the battle screen sets before the screen comes in.
    const data::MissionCompleteInfo& missionCompleteInfo() const { return _info; }
    void setMissionCompleteInfo(const data::MissionCompleteInfo& info) { _info = info; }
    const std::vector<game::KeyOrientation>& globalKeyOrientations() const { return _keyOrientations; }
    void setGlobalKeyOrientations(std::vector<game::KeyOrientation> value) { _keyOrientations = std::move(value); }
    const std::shared_ptr<game::RobotDisplay>& playerRobotDisplay() const { return _robotDisplay; }
    void setPlayerRobotDisplay(std::shared_ptr<game::RobotDisplay> value) { _robotDisplay = std::move(value); }
    const platform::display::Point& screenSpaceRewardGenerationPoint() const { return _generationPoint; }
    void setScreenSpaceRewardGenerationPoint(platform::display::Point value) { _generationPoint = value; }
    const ContinueCallback& continueCallback() const { return _continueCallback; }
    void setContinueCallback(ContinueCallback value) { _continueCallback = std::move(value); }
    const std::optional<std::vector<platform::runtime::Value>>& continueCallbackArgs() const { return _continueArgs; }
    void setContinueCallbackArgs(std::optional<std::vector<platform::runtime::Value>> value)
    {
        _continueArgs = std::move(value);
    }

    /// Binds the mission, its finished step and the outcome, submits a won run's score and sets
    /// the progress text, the prize header and the key row's keys.
    void setupWithMissionAndStep(data::player::MissionInfo& mission, const data::MissionStep* step, bool wonStep);
    /// Level, experience text and bar as they were before the run.
    void resetXPDisplay();
    /// The end of the sequence: the end-of-mission work of a lost fight or a finished mission,
    /// then the Continue button slides in after the delay.
    void showNavigation(double delay);
    /// Appends the throw of a reward display from the start point to the end point (summary
    /// coordinates); nothing for no display.
    void queueThrowReward(const std::shared_ptr<platform::display::DisplayObject>& display,
                          const platform::display::Point& endPoint, tindrel::core::action::ActionQueue& queue);

    /// The three landing points: "itemPoint", "botBucksPoint", "xpPoint".
    void setupFromLayout(const Value& itemDescriptor) override;
    void init() override;
    /// Starts the sequence the first time the screen has come in.
    void onInComplete() override;
    void dispose() override;

    const platform::display::Point& itemPoint() const { return _itemPoint; }
    const platform::display::Point& botBucksPoint() const { return _botBucksPoint; }
    const platform::display::Point& xpPoint() const { return _xpPoint; }
    bool animationsDone() const { return _animationsDone; }
    /// The Continue button has slid all the way in.
    bool continueButtonIn() const;
    bool sequenceStarted() const { return _started; }
    bool won() const { return _won; }
    /// The finished step's rewards with every selector replaced by its rewards.
    const std::vector<std::shared_ptr<data::reward::MissionReward>>& stepRewards() const { return _rewards; }
    /// The thrown display of the step's last equipment reward, which opens the Bot Lab once the
    /// sequence is over; null without one.
    const std::shared_ptr<platform::display::DisplayObject>& rememberedItemDisplay() const { return _itemDisplay; }
    const std::shared_ptr<tindrel::core::action::ActionQueue>& endSequence() const { return _queue; }

  private:
    void queueKeys(tindrel::core::action::ActionQueue& queue);
    void queueXPGain(tindrel::core::action::ActionQueue& queue);
    bool queueBotBuckRewards(tindrel::core::action::ActionQueue& queue);
    bool queueRemainingRewards(tindrel::core::action::ActionQueue& queue);
    void queueLevelUpBlock(tindrel::core::action::ActionQueue& queue);
    void closingStep();
    void showLevelUpDialog();
    /// The rising text: set and placed, then risen and faded out.
    std::shared_ptr<tindrel::core::action::ActionQueue>
    popTextQueue(const std::string& textId, const platform::display::Point& start, const platform::display::Point& end);
    /// The spinner at the point; without seconds it stays and `done` follows the fade-in, with
    /// them it fades out after that long and `done` follows the fade-out.
    void showSpinner(const platform::display::Point& point, std::optional<double> seconds, std::function<void()> done);
    void showXP(int level, double value);
    void openBotLab(BotLabRequest request);
    void onContinueTriggered(platform::display::Event& event);
    void onItemRewardTriggered(platform::display::Event& event);
    /// A point of a display object's space in the summary's.
    platform::display::Point toLocal(const platform::display::DisplayObject& space,
                                     const platform::display::Point& point) const;
    std::weak_ptr<MissionSummaryScreen> weakSelf();

    struct Items;
    std::unique_ptr<Items> _items;
    data::MissionCompleteInfo _info;
    std::vector<game::KeyOrientation> _keyOrientations;
    std::shared_ptr<game::RobotDisplay> _robotDisplay;
    platform::display::Point _generationPoint;
    ContinueCallback _continueCallback;
    std::optional<std::vector<platform::runtime::Value>> _continueArgs;

    data::player::MissionInfo* _mission = nullptr;
    const data::MissionStep* _step = nullptr;
    bool _won = false;
    std::vector<std::shared_ptr<data::reward::MissionReward>> _rewards;
    std::shared_ptr<tindrel::core::action::ActionQueue> _queue;
    bool _started = false;
    bool _animationsDone = false;
    std::shared_ptr<platform::display::DisplayObject> _itemDisplay;
    std::shared_ptr<data::player::BotEquipmentInfo> _item;
    std::vector<std::shared_ptr<platform::display::DisplayObject>> _thrown;
    platform::display::Point _itemPoint;
    platform::display::Point _botBucksPoint;
    platform::display::Point _xpPoint;
};

} // namespace rivetfall::ui::screen::menu
