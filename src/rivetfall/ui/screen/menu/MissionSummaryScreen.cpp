/*
 * Plays the end of a fight as one long action queue: keys won, experience gained with level-ups,
 * rewards thrown in, then the closing dialog and the Continue button. init collects the layout
 * items, setupWithMissionAndStep stores the mission and its flattened rewards, and onInComplete
 * builds the queue and starts it. The queue methods mostly read positions and data while building,
 * and the steps they add run later, so _info, the generation point and the robot display must be
 * set before the fade-in ends. Steps hold the screen weakly, and dispose clears the queue.
 */
#include "rivetfall/ui/screen/menu/MissionSummaryScreen.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/core/action/RobotAnimationAction.hpp"
#include "rivetfall/core/action/SetVisibleAction.hpp"
#include "rivetfall/core/action/SoundAction.hpp"
#include "rivetfall/core/action/TweenWrapperAction.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/reward/MissionBotBuckReward.hpp"
#include "rivetfall/data/reward/MissionItemReward.hpp"
#include "rivetfall/data/reward/MissionRewardSelector.hpp"
#include "rivetfall/data/reward/MissionXPReward.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "rivetfall/ui/screen/game/RobotDisplay.hpp"
#include "rivetfall/ui/screen/robot/BattleRobot.hpp"
#include "rivetfall/ui/widget/GlowSpinner.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraActionEvent.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/core/action/BasicFunctionAction.hpp"
#include "tindrel/core/action/WaitAction.hpp"
#include "tindrel/core/action/WaitForEventAction.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/support/ApptentiveManager.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/transition/TransitionFade.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::screen::menu {

using platform::display::DisplayObject;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Point;
using platform::display::Transitions;
using platform::display::Tween;
using platform::runtime::Value;
using tindrel::core::AudioManager;
using tindrel::core::ScreenManager;
using tindrel::core::action::Action;
using tindrel::core::action::ActionQueue;
using tindrel::core::action::BasicFunctionAction;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::TextField;
using tindrel::utils::Localization;
namespace reward = rivetfall::data::reward;

namespace {

// One hook shared by all summary screens. It is read when a Bot Lab becomes available; while it is
// empty the Bot Lab is pushed without being set up.
MissionSummaryScreen::BotLabSetUp s_botLabSetUp;

// The layout must hold key1 to key3 in both the row and the won-keys panel, since init requires
// each of them.
constexpr int KEYS = 3;
constexpr double HOP_UP_TIME = 0.275;
constexpr double HOP_HEIGHT = 50;
constexpr double BOUNCE_TIME = 0.1;
constexpr double BOUNCE_HEIGHT = 40;
constexpr double RISE_TIME = 1.7;
constexpr double RISE_FADE_TIME = 0.2;
constexpr double SPINNER_FADE_TIME = 0.1;

// Wraps one closure as an action, so that it runs when the queue reaches it and not while the
// queue is being built.
std::shared_ptr<Action> step(std::function<void()> f)
{
    return std::make_shared<BasicFunctionAction>(std::vector<std::function<void()>>{std::move(f)});
}

std::shared_ptr<Action> sound(const std::string& path)
{
    return std::make_shared<core::action::SoundAction>(AudioManager::GROUP_SFX, path);
}

std::shared_ptr<Tween> tween(const std::shared_ptr<DisplayObject>& target, double seconds,
                             const std::string& transition = Transitions::LINEAR)
{
    return std::make_shared<Tween>(target, seconds, transition);
}

std::shared_ptr<Action> tweens(std::vector<std::shared_ptr<Tween>> list)
{
    return std::make_shared<core::action::TweenWrapperAction>(std::move(list));
}

/// Every selector replaced by its rewards, recursively, in order.
void flattenMissionRewardSelectors(const std::vector<std::shared_ptr<reward::MissionReward>>& rewards,
                                   std::vector<std::shared_ptr<reward::MissionReward>>& out)
{
    // A list of A, a selector holding B and C, and D comes out as A, B, C, D. Null entries are
    // dropped, so later loops can use the items unchecked.
    for (const auto& item : rewards) {
        if (const auto selector = std::dynamic_pointer_cast<reward::MissionRewardSelector>(item))
            flattenMissionRewardSelectors(selector->rewards(), out);
        else if (item)
            out.push_back(item);
    }
}

std::shared_ptr<data::player::RobotInfo> activeRobot()
{
    // Looked up afresh on each call and null without a player or an active robot, so callers must
    // check or pass the null on.
    auto* player = data::player::PlayerInfo::current();
    return player ? player->activeRobot() : nullptr;
}

/// A display object's width or height at scale 1.
double naturalWidth(const DisplayObject& object)
{
    // A key 60 wide at scale 0.5 has a natural width of 120. The absolute value covers mirrored
    // objects, and at scale 0 the width is returned as it is to avoid a division by zero.
    const double scale = std::abs(object.scaleX());
    return scale > 0 ? object.width() / scale : object.width();
}

} // namespace

/// The layout items the screen finds (all of them required).
struct MissionSummaryScreen::Items {
    std::shared_ptr<TextField> progressText;
    std::shared_ptr<TextField> prizeHeader;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> continueButton;
    std::shared_ptr<SpriteBase> xpBarGroup;
    std::shared_ptr<TextField> xpStats;
    std::shared_ptr<TextField> robotDesc;
    std::shared_ptr<DisplayObject> xpBarObject;
    // Points into the object that xpBarObject owns, so the two must be set together. The tween
    // needs the display object, the progress calls need the interface.
    tindrel::ui::widget::IProgressBar* xpBar = nullptr;
    std::shared_ptr<SpriteBase> xpGroup;
    std::shared_ptr<TextField> xpEarned;
    std::shared_ptr<SpriteBase> allKeys;
    // Index 0 is key1 of the layout; wonKeys and wonKeyPlaces use the same order.
    std::vector<std::shared_ptr<SpriteBase>> rowKeys;
    std::shared_ptr<TextField> nextKeyScore;
    std::shared_ptr<SpriteBase> allKeysBackground;
    std::shared_ptr<SpriteBase> keysWonDisplay;
    std::shared_ptr<SpriteBase> keysWonAllKeys;
    std::vector<std::shared_ptr<SpriteBase>> wonKeys;
    // The layout positions of the won keys, taken in init before a flight moves them, and the
    // targets the flights return to.
    std::vector<Point> wonKeyPlaces;
    std::shared_ptr<widget::GlowSpinner> spinner;
    std::shared_ptr<TextField> sharedText;
    // The resting place of Continue, which is also what continueButtonIn measures against.
    Point continuePlace;
    Point xpEarnedPlace;
};

std::string MissionSummaryScreen::keySound(int keyIndex)
{
    // The index counts from 0 and the sound files from 1, so index 0 plays the file numbered 1.
    return "sounds/sfx_endgame_keys_" + std::to_string(keyIndex + 1) + ".mp3";
}

std::vector<MissionSummaryScreen::XPFill> MissionSummaryScreen::xpFills(int startLevel, int startXP, int endLevel,
                                                                        int endXP)
{
    // Gives one stretch for each level passed and a last one for the level reached. From level 2
    // with 30 points to level 4 with 10, at needs of 100 and 150, the stretches are 30 to 100, 0
    // to 150 and 0 to 10; the first two carry the level-up flag.
    std::vector<XPFill> fills;
    int current = startXP;
    for (int level = startLevel; level < endLevel; ++level) {
        const int need = data::player::RobotInfo::getXPToNextLevel(level);
        // Points already at or above the need give a time of 0 and not a negative one. queueXPGain
        // shows such a stretch at once.
        fills.push_back({level, current, need, SECONDS_PER_XP_POINT * std::max(0, need - current), true});
        current = 0;
    }
    // With no level gained the loop is skipped and this is the sole stretch. An end level below
    // the start level also lands here and keeps the start level.
    const int level = std::max(startLevel, endLevel);
    fills.push_back({level, current, endXP, SECONDS_PER_XP_POINT * std::max(0, endXP - current), false});
    return fills;
}

int MissionSummaryScreen::foughtXP(int totalXPEarned, int xpRewarded)
{
    // The total includes the rewards, so 150 earned with 50 of it rewarded leaves 100 for the
    // fight. The floor keeps a larger reward from showing a negative number.
    return std::max(0, totalXPEarned - xpRewarded);
}

void MissionSummaryScreen::setBotLabSetUp(BotLabSetUp setUp)
{
    s_botLabSetUp = std::move(setUp);
}

// The items exist, empty, from construction on, so dispose can test the button even when init
// never ran.
MissionSummaryScreen::MissionSummaryScreen() : _items(std::make_unique<Items>())
{
}

// Defined here because Items must be a complete type where it is destroyed, and the header does
// not define it.
MissionSummaryScreen::~MissionSummaryScreen() = default;

std::weak_ptr<MissionSummaryScreen> MissionSummaryScreen::weakSelf()
{
    // The screen owns the queue and the queue owns its steps, so a strong pointer in a step would
    // form a cycle and keep the screen alive. Steps lock this weak one and do nothing when it is
    // gone.
    return std::static_pointer_cast<MissionSummaryScreen>(shared_from_this());
}

void MissionSummaryScreen::setupFromLayout(const Value& itemDescriptor)
{
    using tindrel::ui::layout::LayoutUtil;
    // Targets for the thrown rewards, in this screen's own coordinates, because a thrown display
    // becomes a direct child of the screen.
    _itemPoint = LayoutUtil::getPointValue(itemDescriptor, "itemPoint");
    _botBucksPoint = LayoutUtil::getPointValue(itemDescriptor, "botBucksPoint");
    _xpPoint = LayoutUtil::getPointValue(itemDescriptor, "xpPoint");
    ScreenBase::setupFromLayout(itemDescriptor);
}

void MissionSummaryScreen::init()
{
    auto& items = *_items;
    auto self = std::static_pointer_cast<MissionSummaryScreen>(shared_from_this());
    // Filled and started in onInComplete; init merely provides it.
    _queue = std::make_shared<ActionQueue>();
    setInTransition(std::make_shared<tindrel::ui::transition::TransitionFade>(self, 0.5, true));
    setOutTransition(std::make_shared<tindrel::ui::transition::TransitionFade>(self, 0.5, false));

    // The type cannot be deduced from the id, hence the explicit operator() with a type argument
    // in the calls below.
    const auto required = [this]<class T>(const std::string& id) {
        return widget::requiredChild<T>(*this, id, "MissionSummaryScreen");
    };
    items.progressText = required.operator()<TextField>("missionProgressText");
    items.prizeHeader = required.operator()<TextField>("prizeHeader");
    items.continueButton = required.operator()<tindrel::ui::widget::ButtonBase>("continueBtn");
    items.xpBarGroup = required.operator()<SpriteBase>("xpBarGroup");
    items.xpStats = required.operator()<TextField>("xpBarGroup.xpStats");
    items.robotDesc = required.operator()<TextField>("xpBarGroup.robotDesc");
    items.xpBarObject = required.operator()<DisplayObject>("xpBarGroup.xpBar");
    items.xpBar = dynamic_cast<tindrel::ui::widget::IProgressBar*>(items.xpBarObject.get());
    if (!items.xpBar)
        throw platform::runtime::Error("The mission summary's \"xpBarGroup.xpBar\" is no progress bar.");
    items.xpGroup = required.operator()<SpriteBase>("xpGroup");
    items.xpEarned = required.operator()<TextField>("xpGroup.xpEarned");
    items.allKeys = required.operator()<SpriteBase>("allKeys");
    items.nextKeyScore = required.operator()<TextField>("allKeys.nextKeyScore");
    items.allKeysBackground = required.operator()<SpriteBase>("allKeysBackground");
    items.keysWonDisplay = required.operator()<SpriteBase>("keysWonDisplay");
    items.keysWonAllKeys = required.operator()<SpriteBase>("keysWonDisplay.allKeys");
    for (int i = 1; i <= KEYS; ++i) {
        items.rowKeys.push_back(required.operator()<SpriteBase>("allKeys.key" + std::to_string(i)));
        auto key = required.operator()<SpriteBase>("keysWonDisplay.allKeys.key" + std::to_string(i));
        // Recorded before the key is handed over by the move on the next line, and before an
        // animation changes its position.
        items.wonKeyPlaces.push_back({key->x(), key->y()});
        items.wonKeys.push_back(std::move(key));
    }
    items.spinner = required.operator()<widget::GlowSpinner>("sharedSpinner");
    items.sharedText = required.operator()<TextField>("sharedText");

    // Must be read before showNavigation shifts the button aside for its slide.
    items.continuePlace = {items.continueButton->x(), items.continueButton->y()};
    items.continueButton->setVisible(false);
    items.continueButton->addEventListener(tindrel::ui::widget::ButtonBase::TRIGGERED,
                                           EventListener::member(this, &MissionSummaryScreen::onContinueTriggered));
    items.nextKeyScore->setVisible(false);
    items.allKeys->setVisible(false);
    for (const auto& key : items.wonKeys)
        key->setVisible(false);
    // These start transparent, not merely hidden, because the queue brings them in by animating
    // alpha.
    for (DisplayObject* faded :
         std::initializer_list<DisplayObject*>{items.spinner.get(), items.allKeysBackground.get(),
                                               items.xpBarGroup.get(), items.xpGroup.get(), items.sharedText.get()})
        faded->setAlpha(0);
    // The text and the spinner are moved over other items during the show, so they must not catch
    // touches meant for those.
    items.sharedText->setTouchable(false);
    items.spinner->setTouchable(false);
    ScreenBase::init();
}

void MissionSummaryScreen::setupWithMissionAndStep(data::player::MissionInfo& mission, const data::MissionStep* step,
                                                   bool wonStep)
{
    auto& items = *_items;
    // A plain pointer that queueKeys and showNavigation use later, so the caller must keep the
    // mission alive while the summary runs.
    _mission = &mission;
    _step = step;
    _won = wonStep;
    if (_won) {
        // submitScore is called as part of the condition, so the score is submitted on a win and
        // not on a loss. The high-score event goes out when the call returns true.
        if (const auto run = core::Rivetfall::instance().gameInfo(); run && run->submitScore())
            tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
                std::make_shared<tindrel::analytics::tallyra::TallyraActionEvent>("newHighScore", ""));
        // Singular and plural have separate text ids. With no fight left the line is hidden, as
        // there is no progress to announce.
        const int remaining = mission.fightsRemaining();
        if (remaining <= 0)
            items.progressText->setVisible(false);
        else if (remaining == 1)
            items.progressText->setTextId("MID_GAME_MISSION_PROGRESS_SINGULAR");
        else
            items.progressText->setTextId("MID_GAME_MISSION_PROGRESS", Value::map({{"botsRemaining", remaining}}));
    }
    const auto stepRewards = mission.getStepRewards(step);
    // Reads _info.keysUnlocked, so _info has to be filled before this method is called. Keys count
    // as a prize here: a won step without rewards keeps the header when it unlocked a key.
    if (!_won || (stepRewards.empty() && _info.keysUnlocked == 0))
        items.prizeHeader->setVisible(false);
    // With 1 key attained, indices 1 and 2 turn transparent, and they stay so when the whole row
    // is made visible later. The lower bound keeps a negative count from becoming an index.
    for (int i = std::max(0, mission.keysAttained); i < KEYS; ++i)
        items.rowKeys[static_cast<std::size_t>(i)]->setAlpha(0);
    _rewards.clear();
    // Runs after a loss as well, but onInComplete queues no reward unless the step was won.
    flattenMissionRewardSelectors(stepRewards, _rewards);
}

void MissionSummaryScreen::resetXPDisplay()
{
    auto& items = *_items;
    // Puts the bar and the texts back to the state before the fight, from which the fill in
    // queueXPGain starts.
    items.robotDesc->setTextId("GAME_OVER_BOT_LEVEL", Value::map({{"level", _info.startLevel}}));
    showXP(_info.startLevel, _info.startXP);
}

void MissionSummaryScreen::showXP(int level, double value)
{
    auto& items = *_items;
    const int need = data::player::RobotInfo::getXPToNextLevel(level);
    // The text cuts the value to whole points while the bar keeps the fraction: 42.9 of 100 reads
    // 42 and fills 0.429.
    items.xpStats->setTextId("BOT_LAB_STATS_DISPLAY",
                             Value::map({{"current", static_cast<int>(value)}, {"max", need}}));
    items.xpBar->setProgress(need > 0 ? value / need : 0.0);
}

void MissionSummaryScreen::onInComplete()
{
    ScreenBase::onInComplete();
    // A second call would queue the whole show and its rewards again, so the flag lets the first
    // one through alone.
    if (std::exchange(_started, true))
        return;
    auto& queue = *_queue;
    // After a loss the queue holds the closing step and nothing else, so the navigation comes up
    // at once.
    if (_won) {
        queueKeys(queue);
        queueXPGain(queue);
        const bool botBucks = queueBotBuckRewards(queue);
        const bool others = queueRemainingRewards(queue);
        if (others || botBucks) {
            // The spinner comes to rest where the last kind of reward landed. The other rewards
            // are queued after the bot bucks, so their place wins when both are present.
            const Point point = others ? _itemPoint : _botBucksPoint;
            const auto weak = weakSelf();
            queue.enqueueAction(step([weak, point] {
                // Without a duration the spinner fades in and stays, which suits the last effect
                // of the show.
                if (const auto self = weak.lock())
                    self->showSpinner(point, std::nullopt, {});
            }));
        }
        queue.enqueueAction(std::make_shared<tindrel::core::action::WaitAction>(CLOSING_WAIT));
    }
    const auto weak = weakSelf();
    queue.enqueueAction(step([weak] {
        if (const auto self = weak.lock())
            self->closingStep();
    }));
    queue.start();
}

Point MissionSummaryScreen::toLocal(const DisplayObject& space, const Point& point) const
{
    // Goes through global coordinates, so the space given may lie anywhere under the same stage
    // and not just directly under this screen.
    return globalToLocal(space.localToGlobal(point));
}

void MissionSummaryScreen::queueKeys(ActionQueue& parent)
{
    auto& items = *_items;
    auto queue = std::make_shared<ActionQueue>();
    // The visibility actions below name their target by these strings and find it through the
    // queue's scope, so the names here and there must agree.
    queue->setObjectInScope("allKeys", Value(std::static_pointer_cast<platform::runtime::Object>(items.allKeys)));
    queue->setObjectInScope("keysWonAllKeys",
                            Value(std::static_pointer_cast<platform::runtime::Object>(items.keysWonAllKeys)));
    queue->setObjectInScope("keysWonDisplay",
                            Value(std::static_pointer_cast<platform::runtime::Object>(items.keysWonDisplay)));
    // The value -1 stands for no further key to earn; any other value is the score shown for the
    // next one.
    const int nextScore = _mission->nextKeyScore();
    items.nextKeyScore->setVisible(true);
    if (nextScore == -1)
        items.nextKeyScore->setTextId("GAME_OVER_ALL_KEYS_EARNED");
    else
        items.nextKeyScore->setTextId("GAME_OVER_NEXT_STAR", Value::map({{"score", nextScore}}));

    const int attained = std::clamp(_mission->keysAttained, 0, KEYS);
    // Splits the keys into those held before and those just won. With 3 attained and 2 unlocked,
    // held is 1: index 0 is simply shown, while 1 and 2 fly in. The clamp keeps held from going
    // negative when more were unlocked than attained.
    const int held = std::clamp(attained - _info.keysUnlocked, 0, attained);
    const auto weak = weakSelf();
    if (_info.keysUnlocked > 0) {
        const auto panel = items.keysWonDisplay;
        // Lifts the panel by its own height, just above the top of its parent, so that the slide
        // can bring it down.
        queue->enqueueAction(step([panel] { panel->setY(-panel->height()); }));
        queue->enqueueAction(std::make_shared<core::action::SetVisibleAction>("keysWonAllKeys"));
        queue->enqueueAction(step([weak, held] {
            if (const auto self = weak.lock())
                for (int i = 0; i < held; ++i) {
                    const auto& key = self->_items->wonKeys[static_cast<std::size_t>(i)];
                    const Point place = self->_items->wonKeyPlaces[static_cast<std::size_t>(i)];
                    key->setX(place.x);
                    key->setY(place.y);
                    key->setVisible(true);
                }
        }));
        queue->enqueueAction(std::make_shared<core::action::SetVisibleAction>("keysWonDisplay"));
        auto slide = tween(panel, FADE_TIME, Transitions::EASE_OUT);
        // Read while the queue is being built, when the panel still stands at its layout place.
        // The step that lifts it runs later, so this is the right target.
        slide->animate("y", panel->y());
        queue->enqueueAction(tweens({slide}));
        for (int i = held; i < attained; ++i) {
            const auto key = items.wonKeys[static_cast<std::size_t>(i)];
            const Point place = items.wonKeyPlaces[static_cast<std::size_t>(i)];
            queue->enqueueAction(step([weak, key, i] {
                const auto self = weak.lock();
                // Without a recorded orientation for this key there is no place to fly from, so
                // the key is just made visible and the flight starts where it stands.
                if (!self || static_cast<std::size_t>(i) >= self->_keyOrientations.size()) {
                    key->setVisible(true);
                    return;
                }
                const auto& orientation = self->_keyOrientations[static_cast<std::size_t>(i)];
                const auto* space = key->parent();
                // Orientations are global, the key's position belongs to its parent. Converting
                // two opposite corners also carries over the parent's scale, which converting the
                // size alone would lose.
                const Point from = space ? space->globalToLocal(orientation.position) : orientation.position;
                const Point far = space ? space->globalToLocal({orientation.position.x + orientation.size.x,
                                                                orientation.position.y + orientation.size.y})
                                        : Point{orientation.position.x + orientation.size.x,
                                                orientation.position.y + orientation.size.y};
                const double width = naturalWidth(*key);
                // If the recorded key spans 60 in the parent's space and its natural width is 120,
                // it starts at scale 0.5. The same factor goes to both axes, so the key keeps its
                // proportions.
                const double scale = width > 0 ? std::abs(far.x - from.x) / width : 1.0;
                key->setX(from.x);
                key->setY(from.y);
                key->setScaleX(scale);
                key->setScaleY(scale);
                key->setVisible(true);
            }));
            queue->enqueueAction(sound(keySound(i)));
            auto flight = tween(key, KEY_FLIGHT_TIME);
            flight->moveTo(place.x, place.y);
            // The flight ends at scale 1 whatever scale the key started at.
            flight->scaleTo(1);
            queue->enqueueAction(tweens({flight}));
            // This action ends when done is called, so the next key waits until the spinner has
            // faded out again. With the screen gone done is called directly, because the queue
            // would otherwise wait for a spinner that never runs.
            queue->enqueueAction(BasicFunctionAction::withCallback([weak, key](std::function<void()> done) {
                const auto self = weak.lock();
                if (!self) {
                    done();
                    return;
                }
                const auto* space = key->parent();
                // Treats the key's x and y as its top left corner, so half the size leads to the
                // middle, where the spinner is placed.
                const Point centre{key->x() + key->width() / 2, key->y() + key->height() / 2};
                self->showSpinner(space ? self->toLocal(*space, centre) : centre, KEY_SPINNER_TIME, std::move(done));
            }));
        }
        // Checked while the queue is being built, so the pause for the tutorial is either part of
        // this show or left out of it.
        if (!tutorial::TutorialManager::instance().isTutorialStepComplete(EARN_KEYS_STEP)) {
            queue->enqueueAction(step([] { tindrel::events::GlobalEventBus::dispatchEventWith(KEY_AWARDED); }));
            // Only a running tutorial answers; without one the keys must not wait for ever.
            if (tutorial::TutorialManager::instance().isTutorialActive())
                queue->enqueueAction(std::make_shared<tindrel::core::action::WaitForEventAction>(EARN_KEYS_COMPLETE));
        }
        // The panel stands at its layout place again when the keys drop onto the row.
        std::vector<std::shared_ptr<Tween>> drops;
        for (int i = 0; i < attained; ++i) {
            const auto& key = items.wonKeys[static_cast<std::size_t>(i)];
            // The row key is measured in the won key's parent space, since that is where the won
            // key's position applies. A row key 30 wide against a natural width of 60 gives a
            // final scale of 0.5.
            const auto bounds = items.rowKeys[static_cast<std::size_t>(i)]->getBounds(key->parent());
            const double width = naturalWidth(*key);
            auto drop = tween(key, FADE_TIME);
            drop->moveTo(bounds.x, bounds.y);
            drop->scaleTo(width > 0 ? bounds.width / width : 1.0);
            drops.push_back(std::move(drop));
        }
        // Travels in the same list as the drops, so the background appears while the keys fall and
        // the queue waits for both.
        auto fadeBackground = tween(items.allKeysBackground, FADE_TIME);
        fadeBackground->fadeTo(1);
        drops.push_back(std::move(fadeBackground));
        queue->enqueueAction(tweens(std::move(drops)));
        // The won keys now cover the row keys at the same place and size, so hiding one set and
        // showing the other reads as a single set staying put.
        queue->enqueueAction(std::make_shared<core::action::SetVisibleAction>("keysWonAllKeys", false));
        queue->enqueueAction(std::make_shared<core::action::SetVisibleAction>("allKeys"));
    } else {
        const auto row = items.allKeys;
        queue->enqueueAction(step([row] {
            // Transparent first, visible second: the other order could show the row at full
            // strength before its fade.
            row->setAlpha(0);
            row->setVisible(true);
        }));
        auto fadeRow = tween(row, FADE_TIME);
        fadeRow->fadeTo(1);
        auto fadeBack = tween(items.allKeysBackground, FADE_TIME);
        fadeBack->fadeTo(1);
        queue->enqueueAction(tweens({fadeRow, fadeBack}));
    }
    // Shared by both branches: the panel is faded away whether or not keys were shown on it.
    auto fadePanel = tween(items.keysWonDisplay, FADE_TIME, Transitions::EASE_IN);
    fadePanel->fadeTo(0);
    queue->enqueueAction(tweens({fadePanel}));
    // The keys enter the main queue as a single nested action, so the experience part starts after
    // the last of them.
    parent.enqueueAction(queue);
}

void MissionSummaryScreen::queueXPGain(ActionQueue& queue)
{
    auto& items = *_items;
    auto fadeBar = tween(items.xpBarGroup, FADE_TIME);
    fadeBar->fadeTo(1);
    auto fadeText = tween(items.xpGroup, FADE_TIME);
    fadeText->fadeTo(1);
    queue.enqueueAction(tweens({fadeBar, fadeText}));

    // The fight's share is shown first and each reward is thrown on its own afterwards, so the
    // rewards are taken out of the total here. Otherwise their points would appear twice.
    int rewarded = 0;
    for (const auto& item : _rewards)
        if (const auto xp = std::dynamic_pointer_cast<reward::MissionXPReward>(item))
            rewarded += xp->amount();
    items.xpEarned->setText("+" + std::to_string(foughtXP(_info.totalXPEarned, rewarded)) + " " +
                            Localization::translate("XP"));
    // The text sits in xpGroup but becomes a child of this screen once thrown, so its layout place
    // is converted to the screen's coordinates to make it land where it was.
    const Point earnedPlace = toLocal(*items.xpGroup, {items.xpEarned->x(), items.xpEarned->y()});
    queueThrowReward(items.xpEarned, earnedPlace, queue);
    queue.enqueueAction(sound(SOUND_XP_BONUS));
    for (const auto& item : _rewards) {
        const auto xp = std::dynamic_pointer_cast<reward::MissionXPReward>(item);
        if (!xp)
            continue;
        // A reward without a display is neither thrown nor heard, though its points were already
        // taken off the fight's share above.
        if (auto display = xp->getThrowRewardDisplay()) {
            queueThrowReward(display, _xpPoint, queue);
            queue.enqueueAction(sound(SOUND_XP_BONUS));
        }
    }

    auto fill = std::make_shared<ActionQueue>();
    const auto weak = weakSelf();
    for (const XPFill& stretch : xpFills(_info.startLevel, _info.startXP, _info.endLevel, _info.endXP)) {
        // A stretch with no time would make the update below divide by a total time of 0, so its
        // end value is set in a plain step instead.
        if (stretch.seconds <= 0) {
            fill->enqueueAction(step([weak, stretch] {
                if (const auto self = weak.lock())
                    self->showXP(stretch.level, stretch.to);
            }));
        } else {
            auto run = tween(items.xpBarObject, stretch.seconds);
            const auto owner = this;
            run->setOnStart(platform::runtime::Function::keyed(owner, "xpFillStart", [weak, stretch] {
                if (const auto self = weak.lock())
                    self->showXP(stretch.level, stretch.from);
            }));
            // The tween owns this callback, so a strong pointer to the tween inside it would keep
            // both alive for ever.
            const std::weak_ptr<Tween> weakRun = run;
            run->setOnUpdate(platform::runtime::Function::keyed(owner, "xpFillStep", [weak, weakRun, stretch] {
                const auto self = weak.lock();
                const auto running = weakRun.lock();
                if (!self || !running)
                    return;
                // Capped at the total, so a long last frame cannot push the value past the
                // stretch's end. Halfway through 0 to 150 the display shows 75.
                const double elapsed = std::min(running->currentTime(), running->totalTime());
                self->showXP(stretch.level,
                             stretch.from + (stretch.to - stretch.from) * elapsed / running->totalTime());
            }));
            fill->enqueueAction(tweens({run}));
        }
        if (!stretch.levelUp)
            continue;
        // Until this step the bar shows the old level as full. It then turns to the new level at 0
        // points with that level's own need, before the next stretch starts to fill.
        const int next = stretch.level + 1;
        fill->enqueueAction(step([weak, next] {
            const auto self = weak.lock();
            if (!self)
                return;
            auto& it = *self->_items;
            it.xpBar->setProgress(0);
            it.robotDesc->setTextId("GAME_OVER_BOT_LEVEL", Value::map({{"level", next}}));
            it.xpStats->setTextId(
                "BOT_LAB_STATS_DISPLAY",
                Value::map({{"current", 0}, {"max", data::player::RobotInfo::getXPToNextLevel(next)}}));
            // The name display on the robot is kept in step with the level text; without a robot
            // display just the summary's own texts change.
            if (self->_robotDisplay)
                self->_robotDisplay->updateNameDisplayWithLevel(next);
        }));
        // Queued inside the fill, so the celebration finishes before the bar moves on to the next
        // stretch.
        queueLevelUpBlock(*fill);
    }
    queue.enqueueAction(fill);
}

void MissionSummaryScreen::queueLevelUpBlock(ActionQueue& queue)
{
    // Position and robot are read here, while the queue is being built, so the robot must already
    // stand where it will be celebrated.
    auto& items = *_items;
    auto block = std::make_shared<ActionQueue>();
    block->enqueueAction(sound(SOUND_LEVEL_CHARGE));
    const Point start{items.xpBarGroup->x(), items.xpBarGroup->y()};
    // Without a robot container the end equals the start, and the text appears and fades over the
    // bar without rising.
    Point end = start;
    std::shared_ptr<robot::BattleRobot> battleRobot = _robotDisplay ? _robotDisplay->battleRobot() : nullptr;
    // Above the robot's head: its container stands at the robot's feet.
    if (const auto feet = _robotDisplay ? _robotDisplay->robotContainer() : nullptr) {
        const Point slot = toLocal(*feet, {0, 0});
        // Only y changes, so the text rises straight up from the bar. Feet at 500 and a robot 180
        // tall give 320; without a battle robot the text stops at the feet.
        end.y = slot.y - (battleRobot ? battleRobot->height() : 0.0);
    }
    block->enqueueAction(popTextQueue("GAME_OVER_LEVEL_UP", start, end));
    block->enqueueAction(sound(SOUND_LEVEL_UP));
    if (battleRobot) {
        // The animation action looks up its robot by this name in the block's scope.
        block->setObjectInScope("robot", Value(std::static_pointer_cast<platform::runtime::Object>(battleRobot)));
        block->enqueueAction(std::make_shared<core::action::RobotAnimationAction>(
            "robot", robot::Robot::ROBOT_ANIMATION_VICTORY, Value::map({{"playImmediately", true}})));
    }
    queue.enqueueAction(block);
}

std::shared_ptr<ActionQueue> MissionSummaryScreen::popTextQueue(const std::string& textId, const Point& start,
                                                                const Point& end)
{
    auto queue = std::make_shared<ActionQueue>();
    // One text object serves all these queues, so two of them must not run at the same time.
    const auto text = _items->sharedText;
    // Text and position are set when the step runs, since several level-ups may be queued in
    // advance and each must start from the bar again.
    queue->enqueueAction(step([text, textId, start] {
        text->setText(Localization::translate(textId));
        text->setX(start.x);
        text->setY(start.y);
    }));
    auto rise = tween(text, RISE_TIME, Transitions::EASE_OUT_BACK);
    rise->moveTo(end.x, end.y);
    const std::weak_ptr<DisplayObject> weakText = text;
    // The fade of an earlier run leaves the text transparent, so it is made opaque again as the
    // rise begins.
    rise->setOnStart(platform::runtime::Function::keyed(this, "riseStart", [weakText] {
        if (const auto shown = weakText.lock())
            shown->setAlpha(1);
    }));
    auto fade = tween(text, RISE_FADE_TIME);
    fade->fadeTo(0);
    // Chained to the end of the rise, so the text stays fully visible until it has arrived.
    rise->setNextTween(fade);
    queue->enqueueAction(tweens({rise}));
    return queue;
}

void MissionSummaryScreen::queueThrowReward(const std::shared_ptr<DisplayObject>& display, const Point& endPoint,
                                            ActionQueue& queue)
{
    // Lets callers pass the result of getThrowRewardDisplay straight on.
    if (!display)
        return;
    // The generation point is global and is converted now, so it has to be set before the queue is
    // built.
    const Point start = globalToLocal(_generationPoint);
    display->setX(start.x);
    display->setY(start.y);
    // The display may wait in the queue without a parent; this list lets dispose reach it if the
    // screen closes before its turn.
    _thrown.push_back(display);
    auto across = tween(display, THROW_TIME);
    across->animate("x", endPoint.x);
    const auto weak = weakSelf();
    const std::weak_ptr<DisplayObject> weakDisplay = display;
    across->setOnStart(platform::runtime::Function::keyed(this, "throwStart", [weak, weakDisplay, start, endPoint] {
        const auto self = weak.lock();
        const auto shown = weakDisplay.lock();
        if (!self || !shown)
            return;
        // Joined to the screen when its throw begins, so a later reward is drawn above the earlier
        // ones.
        self->addChild(shown);
        // The hop runs beside the move, on the same clock.
        auto up = tween(shown, HOP_UP_TIME, Transitions::EASE_OUT);
        // From a start at y 300, the display climbs to 250, falls to the end point, bounces to 40
        // above it and lands. The four tweens are chained backwards below, so adding the first one
        // runs them all.
        up->animate("y", start.y - HOP_HEIGHT);
        auto down = tween(shown, HOP_UP_TIME, Transitions::EASE_IN);
        down->animate("y", endPoint.y);
        auto bounce = tween(shown, BOUNCE_TIME, Transitions::EASE_OUT);
        bounce->animate("y", endPoint.y - BOUNCE_HEIGHT);
        auto land = tween(shown, BOUNCE_TIME, Transitions::EASE_IN);
        land->animate("y", endPoint.y);
        bounce->setNextTween(land);
        down->setNextTween(bounce);
        up->setNextTween(down);
        // The hop goes to the game loop and not to the queue, which therefore waits for the
        // sideways move alone.
        if (auto* loop = tindrel::Engine::gameLoop())
            loop->addAnimatable(up);
    }));
    queue.enqueueAction(tweens({across}));
}

bool MissionSummaryScreen::queueBotBuckRewards(ActionQueue& queue)
{
    bool any = false;
    for (const auto& item : _rewards) {
        const auto bucks = std::dynamic_pointer_cast<reward::MissionBotBuckReward>(item);
        if (!bucks)
            continue;
        any = true;
        queueThrowReward(bucks->getThrowRewardDisplay(), _botBucksPoint, queue);
        // Played for every bot buck reward, even one that has no display to throw.
        queue.enqueueAction(sound(SOUND_COIN));
    }
    // Queued with or without bot bucks, after the last coin, so the battle screen's count changes
    // once the throws are over.
    queue.enqueueAction(step([] {
        const auto battles =
            ScreenManager::instance().getAllScreensWithClass<game::GameScreen>(ScreenManager::SCREEN_LAYER_GAME);
        if (!battles.empty())
            battles.front()->updateBotBucksDisplay();
    }));
    return any;
}

bool MissionSummaryScreen::queueRemainingRewards(ActionQueue& queue)
{
    bool any = false;
    for (const auto& item : _rewards) {
        // Both kinds have been queued by the methods that run before this one; showing them here
        // would throw them twice.
        if (std::dynamic_pointer_cast<reward::MissionXPReward>(item) ||
            std::dynamic_pointer_cast<reward::MissionBotBuckReward>(item))
            continue;
        // Set before the display is checked, so a reward with nothing to throw still sends the
        // closing spinner to the item point.
        any = true;
        auto display = item->getThrowRewardDisplay();
        if (!display)
            continue;
        queueThrowReward(display, _itemPoint, queue);
        if (const auto equipment = std::dynamic_pointer_cast<reward::MissionItemReward>(item)) {
            queue.enqueueAction(sound(SOUND_ITEM));
            // One item at a time answers a tap. With several items won the listener moves to the
            // newest, and the earlier ones stay on screen without one.
            if (_itemDisplay)
                _itemDisplay->removeEventListener(
                    platform::display::TouchEvent::TOUCH,
                    EventListener::member(this, &MissionSummaryScreen::onItemRewardTriggered));
            _itemDisplay = display;
            _item = equipment->getRewardedItemInfo();
            // The tap is wired up while the queue is being built, but onItemRewardTriggered
            // ignores it until the animations are done.
            _itemDisplay->setTouchable(true);
            _itemDisplay->addEventListener(platform::display::TouchEvent::TOUCH,
                                           EventListener::member(this, &MissionSummaryScreen::onItemRewardTriggered));
        } else {
            queue.enqueueAction(sound(SOUND_XP_BONUS));
        }
    }
    return any;
}

void MissionSummaryScreen::closingStep()
{
    const auto robot = activeRobot();
    // Sent once however many levels were gained, and before the tutorial steps are activated.
    if (_info.startLevel < _info.endLevel)
        tindrel::events::GlobalEventBus::dispatchEventWith(
            ROBOT_LEVEL_UP_COMPLETE, false,
            Value::map(
                {{"robot", robot ? Value(std::static_pointer_cast<platform::runtime::Object>(robot)) : Value()}}));
    tutorial::TutorialManager::instance().activateTutorialSteps();
    // Depends on the points still unspent and not on this fight's level-up, so points left from
    // earlier also bring up the dialog.
    if (robot && robot->unspentPoints() > 0)
        showLevelUpDialog();
    showNavigation(NAVIGATION_DELAY);
}

void MissionSummaryScreen::showNavigation(double delay)
{
    auto& items = *_items;
    _animationsDone = true;
    // The mission ends with a loss or with its last fight won. In between it is left untouched, so
    // its progress carries on to the next fight.
    if (_mission && (!_won || _mission->fightsRemaining() == 0)) {
        // The name is taken before resetMission so that the event below does not depend on what
        // the reset clears.
        const auto nameId = _mission->missionData() ? _mission->missionData()->nameLocId() : std::nullopt;
        const std::string missionName = nameId ? Localization::translate(*nameId) : std::string();
        _mission->resetMission();
        auto& game = core::Rivetfall::instance();
        // Marked after the reset, so the state to be saved is the one with the mission already
        // ended.
        if (game.hasSaveManager())
            game.saveManager().flagPlayerDataForSave();
        if (_won)
            if (auto* feedback = tindrel::support::ApptentiveManager::instance())
                feedback->logEvent();
        tindrel::events::GlobalEventBus::dispatchEventWith(
            MISSION_ATTEMPT_COMPLETE, false, Value::map({{"victory", _won}, {"missionName", missionName}}));
    }
    const auto button = items.continueButton;
    // Starts one button width to the right: with a place of 800 and a width of 200 it slides from
    // 1000 back to 800.
    button->setX(items.continuePlace.x + button->width());
    button->setY(items.continuePlace.y);
    button->setVisible(true);
    auto slide = tween(button, CONTINUE_SLIDE_TIME, Transitions::EASE_OUT);
    slide->setDelay(delay);
    slide->animate("x", items.continuePlace.x);
    // Added to the screen itself and not to the queue, so the closing step ends without waiting
    // for the slide.
    addAnimatable(slide);
}

bool MissionSummaryScreen::continueButtonIn() const
{
    const auto& button = _items->continueButton;
    // The half-unit tolerance accepts the small rounding a tween may leave. The flag comes first
    // because before the show is over the button stands at its place while still hidden.
    return _animationsDone && button && button->visible() && std::abs(button->x() - _items->continuePlace.x) < 0.5;
}

void MissionSummaryScreen::showSpinner(const Point& point, std::optional<double> seconds, std::function<void()> done)
{
    const auto spinner = _items->spinner;
    // The point must be in this screen's coordinates; callers convert with toLocal where needed.
    spinner->setX(point.x);
    spinner->setY(point.y);
    spinner->setVisible(true);
    auto fadeIn = tween(spinner, SPINNER_FADE_TIME);
    fadeIn->fadeTo(1);
    // Attached to whichever fade comes last, so done runs once the spinner is finished: after the
    // fade-in when it stays, after the fade-out when it has a duration. An empty done is allowed.
    auto finish = platform::runtime::Function::keyed(this, "spinnerDone", [done = std::move(done)] {
        if (done)
            done();
    });
    if (seconds) {
        auto fadeOut = tween(spinner, SPINNER_FADE_TIME);
        // The delay counts from the end of the fade-in, so 1 second gives 0.1 in, 1 at full
        // strength and 0.1 out.
        fadeOut->setDelay(*seconds);
        fadeOut->fadeTo(0);
        fadeOut->setOnComplete(finish);
        fadeIn->setNextTween(fadeOut);
    } else {
        fadeIn->setOnComplete(finish);
    }
    addAnimatable(fadeIn);
}

void MissionSummaryScreen::showLevelUpDialog()
{
    const auto weak = weakSelf();
    RivetfallDialogUtil::oneButtonGraphicDialog(
        "", "LEVEL_UP_DIALOG_Text", Value(), LEVEL_UP_PICTURE, "LEVEL_UP_DIALOG_Button",
        [weak] {
            // The dialog may outlive the summary, hence the weak pointer. The robot is looked up
            // when the button is pressed and not when the dialog opens.
            if (const auto self = weak.lock())
                self->openBotLab({activeRobot(), true, nullptr});
        },
        0, SOUND_LEVEL_UP_DIALOG);
}

void MissionSummaryScreen::openBotLab(BotLabRequest request)
{
    // The Bot Lab seam: while the Bot Lab's layout names a screen class the game does not
    // register, the routes to it close the level-up dialog and leave the won item as it is.
    const std::string botLabClass =
        tindrel::data::LayoutData::getLayoutData(BOT_LAB_LAYOUT)->rawData().get("classType").toString();
    // Tested before the screen is created, because creation from the layout needs the class to be
    // registered.
    if (!tindrel::Engine::objectConstructor().isRegistered(botLabClass)) {
        tindrel::utils::Debugger::log(this, "No Bot Lab screen in this build: it stays closed");
        return;
    }
    auto botLab = tindrel::core::LayoutManager::instance().createScreen(BOT_LAB_LAYOUT);
    if (!botLab)
        return;
    // Set up in the screen-available callback: at once for the preloaded layout.
    ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_MENU, botLab,
                                         [request](const ScreenManager::Screen& screen) {
                                             // The request was captured by value, as this callback
                                             // may run after openBotLab has returned.
                                             if (screen && s_botLabSetUp)
                                                 s_botLabSetUp(*screen, request);
                                         });
}

void MissionSummaryScreen::onContinueTriggered(Event&)
{
    if (!_continueCallback)
        return;
    // A local copy, because the callback may close this screen or replace the stored callback
    // while it is still running.
    const auto callback = _continueCallback;
    // Without stored arguments the callback receives an empty list.
    callback(_continueArgs.value_or(std::vector<Value>{}));
}

void MissionSummaryScreen::onItemRewardTriggered(Event& event)
{
    // Before the show is over the item may still be in flight, and opening another screen would
    // cut into the queue.
    if (!_animationsDone || !_itemDisplay)
        return;
    auto* touch = dynamic_cast<platform::display::TouchEvent*>(&event);
    // Reacts when a touch on the item ends, so one tap opens the Bot Lab once and not for each
    // phase of the touch.
    if (!touch || !touch->getTouch(_itemDisplay.get(), "ended"))
        return;
    openBotLab({activeRobot(), false, _item});
}

void MissionSummaryScreen::dispose()
{
    // Removal names the same object and method as init did. The checks cover a screen whose init
    // stopped before the button was found.
    if (_items && _items->continueButton)
        _items->continueButton->removeEventListener(
            tindrel::ui::widget::ButtonBase::TRIGGERED,
            EventListener::member(this, &MissionSummaryScreen::onContinueTriggered));
    if (_itemDisplay)
        _itemDisplay->removeEventListener(platform::display::TouchEvent::TOUCH,
                                          EventListener::member(this, &MissionSummaryScreen::onItemRewardTriggered));
    if (_queue) {
        // Done before the displays are disposed, so no waiting step can reach them afterwards.
        _queue->clear();
        _queue->dispose();
    }
    // Thrown displays not yet shown are not children: they go with the screen.
    for (const auto& display : _thrown)
        if (!display->parent())
            display->dispose();
    _thrown.clear();
    ScreenBase::dispose();
}

} // namespace rivetfall::ui::screen::menu
