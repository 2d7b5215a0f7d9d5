/*
 * Introduces the starter robots and gives the player the first of them. init fills the slots, puts
 * the views and hint items into an action queue's scope under fixed names, and starts the queue
 * with the introduction sequence. When the queue completes, finishedActionQueue adds the robot to
 * the player, makes it active and leaves the screen, by a pop during a tutorial or a swap to the
 * home screen otherwise. dispose takes the queue apart, after which no completion reaches the
 * screen.
 */
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"

#include <algorithm>
#include <chrono>

#include "platform/runtime/Error.hpp"
#include "rivetfall/analytics/TallyraActiveBotChangedEvent.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/RobotNames.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/tutorial/SequenceData.hpp"
#include "rivetfall/tutorial/TutorialEvents.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/screen/menu/HomeScreen.hpp"
#include "rivetfall/ui/screen/robot/Robot.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/core/action/WaitAction.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::ui::screen {

using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::core::ScreenManager;
using tindrel::core::action::ActionQueue;

namespace {

// Looks an item up relative to `from`, but reports it as `shown`: for items inside a slot the
// message carries the slot's name too, which the bare path would not tell.
template <class T = tindrel::ui::SpriteBase>
std::shared_ptr<T> required(const tindrel::ui::SpriteBase& from, const std::string& path, const std::string& shown)
{
    auto item = from.getLayoutItem<T>(path);
    if (!item)
        throw platform::runtime::Error(BotSelectionScreen::MISSING_ITEM + shown);
    return item;
}

} // namespace

BotSelectionScreen::BotSelectionScreen() = default;

// Matters for a screen destroyed without dispose, which would have reset _queue. The listener
// points at this object, so it must not stay on a queue that something else still holds.
BotSelectionScreen::~BotSelectionScreen()
{
    if (_queue)
        _queue->removeEventListener(tindrel::events::Events::ACTION_QUEUE_COMPLETE, queueListener());
}

// Makes a robot for display only. The player does not own it; giveRobot later hands just its name
// and record to addRobot, which supplies the real id.
std::shared_ptr<data::player::RobotInfo> BotSelectionScreen::makeStarterRobot(const std::string& type,
                                                                              tindrel::utils::IRandom& random)
{
    auto record = tindrel::data::StaticDataManager::instance().getStaticData<data::RobotData>(type);
    return std::make_shared<data::player::RobotInfo>(
        0, data::RobotNames::getRandomNameFromGroup(data::RobotNames::ROBOT_NAMES_GROUP_PLAYER, random),
        std::move(record), 1);
}

// The robot has to be added first, because setActiveRobot needs the id that addRobot returns. The
// analytic then reports the record's key, or an empty one without a record, and the level of the
// chosen robot.
std::int32_t BotSelectionScreen::giveRobot(data::player::PlayerInfo& player, const data::player::RobotInfo& chosen)
{
    const std::int32_t id = player.addRobot(chosen.name(), chosen.data());
    player.setActiveRobot(id);
    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
        std::make_shared<analytics::TallyraActiveBotChangedEvent>(chosen.data() ? chosen.data()->key() : "",
                                                                  chosen.level()));
    return id;
}

// All conditions must hold, so a starter at level 1 with 5 xp already counts as played. A robot
// without a record is never a match and so is never taken away.
bool BotSelectionScreen::isUntouchedStarter(const data::player::RobotInfo& robot)
{
    return robot.data() && std::ranges::find(STARTER_ROBOT_TYPES, robot.data()->key()) != STARTER_ROBOT_TYPES.end() &&
           robot.level() == 1 && robot.xp() == 0;
}

// Created on first use and seeded from the clock, so names vary between runs. A generator that is
// already set is kept, and later calls continue its sequence.
tindrel::utils::IRandom& BotSelectionScreen::nameRandom()
{
    if (!s_nameRandom)
        s_nameRandom = std::make_shared<tindrel::utils::Random>(
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return *s_nameRandom;
}

void BotSelectionScreen::init()
{
    ScreenBase::init();
    _queue = std::make_shared<ActionQueue>();
    // Registered before the queue starts, so that a completion is not missed. The scope entries
    // below must also be in place by then, since the introduction is played with them.
    _queue->addEventListener(tindrel::events::Events::ACTION_QUEUE_COMPLETE, queueListener());
    _queue->setObjectInScope(SPEECH_BUBBLE, Value(required(*this, SPEECH_BUBBLE, SPEECH_BUBBLE)));
    _queue->setObjectInScope(TAP_HINT, Value(required(*this, TAP_HINT, TAP_HINT)));
    _queue->setObjectInScope(SCREEN_SCOPE, Value(self()));

    // The shorter list decides: with 3 slots and 2 types, two slots are filled and the third stays
    // as the layout built it.
    const std::size_t count = std::min(ROBOT_SLOTS.size(), STARTER_ROBOT_TYPES.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& slotName = ROBOT_SLOTS[i];
        const std::string& type = STARTER_ROBOT_TYPES[i];
        const auto slot = required(*this, slotName, slotName);
        const auto container = required(*slot, ROBOT_CONTAINER, slotName + "." + ROBOT_CONTAINER);
        const auto button =
            required<tindrel::ui::widget::ButtonBase>(*slot, SELECT_BUTTON, slotName + "." + SELECT_BUTTON);
        auto view = robot::Robot::create(makeStarterRobot(type, nameRandom()));
        container->addChild(view);
        _queue->setObjectInScope(type, Value(view));
        // The move comes last because it empties `view`, which the container and the scope need
        // first. The robots are stored in slot order, so the front one belongs to the first slot.
        _robots.push_back(std::move(view));
        _queue->setObjectInScope(SELECT_BUTTON, Value(button));
        _selectButtons.push_back(button);
    }

    // Enqueued ahead of the sequence, so the introduction begins after this pause.
    _queue->enqueueAction(std::make_shared<tindrel::core::action::WaitAction>(INTRODUCTION_DELAY_SECONDS));
    tindrel::data::StaticDataManager::instance()
        .getStaticData<tutorial::SequenceData>(INTRODUCTION_SEQUENCE)
        ->enqueueToActionQueue(*_queue);
    _queue->start();

    menu::HomeScreen::playMenuMusic();
    menu::HomeScreen::setFades(*this, FADE_SECONDS, false);
}

void BotSelectionScreen::dispose()
{
    if (_queue) {
        // The listener goes first, so that taking the queue apart cannot count as a finished
        // introduction and give a robot away.
        _queue->removeEventListener(tindrel::events::Events::ACTION_QUEUE_COMPLETE, queueListener());
        _queue->clear();
        if (const auto& current = _queue->currentAction())
            current->dispose();
        // The scope was given this screen, which itself holds the queue; emptying it keeps that
        // circle of references from staying behind.
        _queue->clearObjectsInScope();
        _queue.reset();
    }
    _robots.clear();
    _selectButtons.clear();
    ScreenBase::dispose();
}

// Adding and removing both build their listener here, so they name the same object and method.
EventListener BotSelectionScreen::queueListener()
{
    return EventListener::member(this, &BotSelectionScreen::finishedActionQueue);
}

void BotSelectionScreen::finishedActionQueue(platform::display::Event&)
{
    // A second completion must not give a second robot, and without robots there is no front one
    // to give.
    if (_finished || _robots.empty())
        return;
    _finished = true;
    auto* player = core::Rivetfall::instance().playerInfo();
    if (!player) {
        tindrel::utils::Debugger::logError(this, "The first-robot screen has no player to give the robot to.");
        return;
    }
    const auto keep = self(); // the pop or swap below takes this screen off its layer
    // Refers to a robot held through _robots, which dispose clears, so it must not be used after
    // the pop or swap.
    const auto& chosen = *_robots.front()->info();
    const bool tutorial = tutorial::TutorialManager::instance().isTutorialActive();
    // A tutorial replaces the robot it gave before; a robot the player has played stays theirs.
    if (tutorial)
        for (const auto& owned : player->robotList())
            if (isUntouchedStarter(*owned))
                player->removeRobot(owned);
    // Comes after the removal loop, which could otherwise take the new starter for an old
    // untouched one.
    const std::int32_t id = giveRobot(*player, chosen);
    tindrel::utils::Debugger::log(this, "Robot given: " + chosen.name() + " (" + chosen.data()->key() + "), id " +
                                            std::to_string(id));
    auto& screens = ScreenManager::instance();
    if (tutorial) {
        // Popped before the event goes out, so that its listeners run after the screen was told to
        // leave.
        screens.popScreen(layerName, std::dynamic_pointer_cast<ScreenBase>(keep));
        tindrel::events::GlobalEventBus::dispatchEventWith(tutorial::TutorialEvents::BOT_SELECTION_COMPLETE);
    } else {
        screens.swapScreen(layerName, tindrel::core::LayoutManager::instance().createScreen(HOME_SCREEN));
    }
}

} // namespace rivetfall::ui::screen
