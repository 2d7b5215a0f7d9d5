/*
 * Runs one mission on the battle screen: it joins a fight's rules (context, robots, meters, board,
 * controller) to the widgets of the screen's layout and plays the sounds, overlays and tweens that
 * go with them. Set-up looks the widgets up by name, builds the fight, and then starts listening
 * for events; each frame moves the fight's clocks on, which drives the timed calls. The controller
 * and presenter call back in here to show an opponent, build a board, play effects or open the
 * summary, and the summary's own callback either carries the mission on or leaves for the menus.
 * Those parts share one Fight record, and their callbacks hold the screen weakly so that a late
 * call finds nothing to do once it has gone. Teardown has a fixed order: listeners, controller,
 * widgets, robots and boards, then the models and the context they were made with.
 */
#include "rivetfall/ui/screen/game/GameScreen.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/display/Quad.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/core/action/EquipmentUnlockDialogAction.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/BombArc.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightController.hpp"
#include "rivetfall/game/fight/FightEventRelay.hpp"
#include "rivetfall/game/fight/GameInfoFightRun.hpp"
#include "rivetfall/game/fight/HeadlessFight.hpp"
#include "rivetfall/game/fight/PlayerInfoHoldings.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/game/robot/RobotInfoRecord.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/FeedbackManager.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "rivetfall/ui/screen/game/FrenzyMeter.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "rivetfall/ui/screen/game/KeyMeter.hpp"
#include "rivetfall/ui/screen/game/PowerUpMeter.hpp"
#include "rivetfall/ui/screen/game/RobotDisplay.hpp"
#include "rivetfall/ui/screen/game/ScreenFightPresenter.hpp"
#include "rivetfall/ui/screen/game/TotalMovesCounter.hpp"
#include "rivetfall/ui/screen/menu/MissionSummaryScreen.hpp"
#include "rivetfall/ui/screen/robot/BattleRobot.hpp"
#include "rivetfall/ui/screen/robot/BattleRobotPresenter.hpp"
#include "rivetfall/ui/widget/EffectSprite.hpp"
#include "rivetfall/ui/widget/HealthMeter.hpp"
#include "rivetfall/ui/widget/ShieldMeter.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/transition/TransitionFade.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::ui::screen::game {

using platform::display::DisplayObject;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Point;
using platform::display::Tween;
using platform::runtime::Value;
using tindrel::core::AudioManager;
using tindrel::core::ScreenManager;
using tindrel::events::GlobalEventBus;
using tindrel::ui::SpriteBase;
namespace rules = rivetfall::game;
using events::RivetfallEvents;

namespace {

// Shared by all battle screens of the process. Either callback in it may be empty, so each is
// tested before it is called.
GameScreen::Observer s_observer;
// Empty means that buildFight takes the seed from the clock.
std::optional<std::uint64_t> s_seed;

/// The cosmetic stream's seed beside a logic seed: the one the headless fight uses.
constexpr std::uint64_t COSMETIC_SEED_MIX = 0x9e3779b97f4a7c15ULL;
// Seconds, as for the other tween times here; used both for fading an overlay in and for fading it
// out.
constexpr double FULL_SCREEN_FADE = 0.25;
constexpr double PULSE_TIME = 0.25;
constexpr double KELVO_METER_FADE_IN = 0.5;
// The largest 32-bit signed integer, so in practice the music plays until stopMusic is called.
constexpr int ENDLESS_LOOPS = 2147483647;
/// The battle screen's power-up meters, one per slot, and the types of the slots a player has not
/// assigned.
constexpr int POWERUP_SLOTS = 3;
// Used as a whole when the player's list of assignments is empty; a shorter list is not filled up
// from it.
const std::vector<int> DEFAULT_POWERUP_ASSIGNMENTS{1, 2, 3};

/// Writes the player's record at once through the game's save manager.
class SaveManagerPlayerSave : public rules::fight::IPlayerSave {
  public:
    // Gives false both when there is no save manager and when the manager's own save fails, so a
    // caller cannot tell the two apart.
    bool savePlayerData() override
    {
        auto& game = core::Rivetfall::instance();
        return game.hasSaveManager() && game.saveManager().savePlayerData();
    }
};

// Ticks of a clock that does not run backwards, not a time of day. Two fights started at different
// moments therefore get different seeds, and a fight begun this way cannot be repeated unless its
// seed is kept.
std::uint64_t clockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Loops the track in the music group. The win and lose tunes pass false for stream but loop just
// the same, so dispose has to stop them along with the other two.
void playMusic(const std::string& path, bool stream = true)
{
    AudioManager::instance().playSound(AudioManager::GROUP_MUSIC, path, 0, ENDLESS_LOOPS, stream, nullptr, true);
}

void stopMusic(const std::string& path)
{
    AudioManager::instance().stopSound(AudioManager::GROUP_MUSIC, path);
}

} // namespace

/// Everything one mission on the screen holds: the fight and its rules, the widgets found in the
/// layout, and the screen's own effect state.
struct GameScreen::Fight {
    // The rules, in the order they are made and the reverse of the order they go.
    std::unique_ptr<rules::fight::FightContext> context;
    // Held here as well as by the game, so the reference that fightRun keeps to it stays good for
    // the whole fight.
    std::shared_ptr<data::GameInfo> run;
    // Handed to fightRun by address, so it is declared above it and is destroyed after it.
    SaveManagerPlayerSave save;
    std::unique_ptr<rules::fight::GameInfoFightRun> fightRun;
    std::unique_ptr<rules::fight::PlayerInfoHoldings> holdings;
    std::shared_ptr<data::player::RobotInfo> playerInfo;
    // The equipment the robot's type could use when the mission began.
    std::vector<std::shared_ptr<data::BotEquipmentData>> unlockedEquipmentAtStart;
    std::shared_ptr<rules::robot::GameRobot> player;
    std::unique_ptr<rules::meters::FrenzyMeterModel> kelvo;
    // Held through pointers because the widgets and the controller keep raw addresses of the
    // models; those addresses stay the same when the vector grows.
    std::vector<std::unique_ptr<rules::meters::PowerUpMeterModel>> meterModels;
    std::unique_ptr<ScreenFightPresenter> screenPresenter;
    std::unique_ptr<robot::BattleRobotPresenter> presenter;
    std::shared_ptr<rules::fight::FightController> controller;
    // The board of the step being fought. The controller gets a raw pointer to it, so a new board
    // has to be handed to the controller as soon as it replaces this one.
    std::shared_ptr<rules::board::ChainBoard> board;
    /// Boards a new step replaced, kept (disposed) to the end: pending calls may still name them.
    std::vector<std::shared_ptr<rules::board::ChainBoard>> retiredBoards;
    // Views of earlier steps that are still fading; each is taken out by its own fade's callback
    // in setupGameBoard.
    std::vector<std::shared_ptr<GameBoard>> fadingBoards;

    // The widgets.
    std::shared_ptr<GameBoard> boardView;
    std::shared_ptr<SpriteBase> boardContainer;
    // Indexed by player id, like the two arrays after it. The ids match the _0 and _1 endings of
    // the layout's item names.
    std::array<std::shared_ptr<RobotDisplay>, 2> slots;
    std::array<std::shared_ptr<widget::HealthMeter>, 2> healthMeters;
    std::array<std::shared_ptr<widget::ShieldMeter>, 2> shieldMeters;
    std::vector<std::shared_ptr<PowerUpMeter>> powerUpMeters;
    std::shared_ptr<FrenzyMeter> frenzyMeter;
    std::shared_ptr<KeyMeter> keyMeter;
    std::shared_ptr<TotalMovesCounter> movesCounter;
    std::shared_ptr<tindrel::ui::widget::TextField> scoreText;
    std::shared_ptr<tindrel::ui::widget::TextField> botBucksText;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> statsButton;
    std::shared_ptr<SpriteBase> bonusOverlay;
    std::shared_ptr<tindrel::ui::widget::TextField> bonusScore;
    std::shared_ptr<tindrel::ui::widget::TextField> bonusCoins;
    std::shared_ptr<SpriteBase> aboveBoardLayer;
    std::shared_ptr<SpriteBase> belowBoardLayer;
    std::shared_ptr<SpriteBase> countdown;

    // The screen's own state.
    Point boardPosition;
    // A running total built from the events' deltas, kept apart from the amount the run itself
    // holds.
    int botBucksCollected = 0;
    bool allowUpdateBotBucks = true;
    // The full width of the random offset when a shake begins: a value of 20 moves the screen by
    // up to 10 either way on each axis.
    double shakeIntensity = 0.0;
    // Milliseconds left of the shake; zero or less means that none is running.
    double shakeDuration = 0.0;
    // The length the shake began with, against which the remaining time is measured to make it die
    // away.
    double shakeInitialDuration = 0.0;
    // Tells whether the global bus handlers are registered, so that listenToBus can be called
    // twice without adding them twice.
    bool listening = false;
    bool summaryOpen = false;
};

void GameScreen::setObserver(Observer observer)
{
    s_observer = std::move(observer);
}

// Read once, when init builds the fight, so it has to be set before that. It stays in force for
// later battle screens until it is set to empty again.
void GameScreen::setFightSeed(std::optional<std::uint64_t> seed)
{
    s_seed = seed;
}

GameScreen::GameScreen() : _fight(std::make_unique<Fight>())
{
}

GameScreen::~GameScreen() = default;

// Keeps the point at which setupGameBoard places each step's board view, since the boards are
// created from layouts of their own rather than being items of this one.
void GameScreen::setupFromLayout(const Value& itemDescriptor)
{
    const Value position = itemDescriptor.get("gameBoardPosition");
    _fight->boardPosition = {position.get("x").toNumber(), position.get("y").toNumber()};
    ScreenBase::setupFromLayout(itemDescriptor);
}

// Null before init has built the context and again after dispose has freed it.
rules::fight::FightContext* GameScreen::fight() const
{
    return _fight ? _fight->context.get() : nullptr;
}

rules::fight::FightController* GameScreen::controller() const
{
    return _fight ? _fight->controller.get() : nullptr;
}

std::shared_ptr<GameBoard> GameScreen::gameboard() const
{
    return _fight ? _fight->boardView : nullptr;
}

// Each new step brings another board, so callers should ask again each time rather than keep the
// pointer; the input block in bindBattleRobot does so.
rules::board::ChainBoard* GameScreen::rulesBoard() const
{
    return _fight ? _fight->board.get() : nullptr;
}

// Any id other than PLAYER_1 gives the current enemy. Without a controller the answer is null for
// both sides, even though the player's robot already exists when the fightCreated observer is
// called.
rules::robot::GameRobot* GameScreen::getRobot(int playerId) const
{
    if (!_fight || !_fight->controller)
        return nullptr;
    return playerId == PLAYER_1 ? _fight->player.get() : _fight->controller->enemy().get();
}

// The id is used as an array index, so anything but the two player ids is turned away first.
std::shared_ptr<RobotDisplay> GameScreen::robotDisplay(int playerId) const
{
    if (!_fight || (playerId != PLAYER_1 && playerId != PLAYER_2))
        return nullptr;
    return _fight->slots[static_cast<std::size_t>(playerId)];
}

std::shared_ptr<FrenzyMeter> GameScreen::frenzyMeter() const
{
    return _fight ? _fight->frenzyMeter : nullptr;
}

rules::meters::FrenzyMeterModel* GameScreen::frenzyModel() const
{
    return _fight ? _fight->kelvo.get() : nullptr;
}

// A reference into the fight record, valid only as long as the screen lives. The position in the
// vector is the slot number used by buildFight.
const std::vector<std::shared_ptr<PowerUpMeter>>& GameScreen::powerUpMeters() const
{
    return _fight->powerUpMeters;
}

// The models stay owned by the fight and are freed by dispose, so the pointers must not be kept
// beyond it.
std::vector<rules::meters::PowerUpMeterModel*> GameScreen::powerUpModels() const
{
    std::vector<rules::meters::PowerUpMeterModel*> models;
    if (_fight)
        for (const auto& model : _fight->meterModels)
            models.push_back(model.get());
    return models;
}

std::shared_ptr<SpriteBase> GameScreen::getEffectsLayer(bool aboveBoard) const
{
    return aboveBoard ? _fight->aboveBoardLayer : _fight->belowBoardLayer;
}

// Widgets are found and checked before the fight is built, because buildFight binds models to them
// and uses several without a null test. The bus handlers are added after it, so events sent on the
// global bus during the build do not reach this screen, and the build sets the score text itself.
void GameScreen::init()
{
    auto& f = *_fight;
    auto self = std::static_pointer_cast<GameScreen>(shared_from_this());
    setInTransition(std::make_shared<tindrel::ui::transition::TransitionFade>(self, 0.5, true));
    setOutTransition(std::make_shared<tindrel::ui::transition::TransitionFade>(self, 0.5, false));

    f.statsButton = getLayoutItem<tindrel::ui::widget::ButtonBase>("viewStatsBtn");
    f.botBucksText = getLayoutItem<tindrel::ui::widget::TextField>("botBucksCollectedValue");
    f.keyMeter = getLayoutItem<KeyMeter>("keyMeter");
    f.scoreText = getLayoutItem<tindrel::ui::widget::TextField>("currentScoreValue");
    f.bonusOverlay = getLayoutItem<SpriteBase>("bonusOverlay");
    f.bonusScore = getLayoutItem<tindrel::ui::widget::TextField>("bonusOverlay.scoreBonus");
    f.bonusCoins = getLayoutItem<tindrel::ui::widget::TextField>("bonusOverlay.coinBonus");
    for (int id = 0; id < 2; ++id) {
        const std::string index = std::to_string(id);
        f.slots[static_cast<std::size_t>(id)] = getLayoutItem<RobotDisplay>("robotDisplay_" + index);
        f.healthMeters[static_cast<std::size_t>(id)] = getLayoutItem<widget::HealthMeter>("healthMeter_" + index);
        f.shieldMeters[static_cast<std::size_t>(id)] = getLayoutItem<widget::ShieldMeter>("shieldMeter_" + index);
    }
    // A meter missing from the layout is skipped and the later ones move up. With only
    // powerUpMeter_0 and powerUpMeter_2 present, the second becomes slot 1. Fewer meters simply
    // means fewer models in buildFight.
    for (int index = 0; index < POWERUP_SLOTS; ++index)
        if (auto meter = getLayoutItem<PowerUpMeter>("powerUpMeter_" + std::to_string(index)))
            f.powerUpMeters.push_back(meter);
    f.frenzyMeter = getLayoutItem<FrenzyMeter>("frenzyMeter");
    f.belowBoardLayer = getLayoutItem<SpriteBase>("belowBoardFXContainer");
    f.aboveBoardLayer = getLayoutItem<SpriteBase>("aboveBoardFXContainer");
    f.movesCounter = getLayoutItem<TotalMovesCounter>("totalMovesCounter");
    f.boardContainer = getLayoutItem<SpriteBase>("gameBoardContainer");
    f.countdown = getLayoutItem<SpriteBase>("countdownTxt");
    // Names the missing item in the error instead of failing later on a null widget. The power-up
    // meters and the two texts inside the bonus overlay are not in the list; the code that uses
    // them copes without them.
    for (const char* required :
         {"viewStatsBtn", "botBucksCollectedValue", "keyMeter", "currentScoreValue", "bonusOverlay", "robotDisplay_0",
          "robotDisplay_1", "healthMeter_0", "shieldMeter_0", "healthMeter_1", "shieldMeter_1", "frenzyMeter",
          "belowBoardFXContainer", "aboveBoardFXContainer", "totalMovesCounter", "gameBoardContainer", "countdownTxt"})
        if (!getLayoutItem(required))
            throw platform::runtime::Error(std::string("The battle screen's layout has no item \"") + required + "\".");
    // Both effect layers let touches through, so an overlay that covers the screen does not stop
    // the player from reaching the board.
    if (f.belowBoardLayer)
        f.belowBoardLayer->setTouchable(false);
    if (f.aboveBoardLayer)
        f.aboveBoardLayer->setTouchable(false);
    // Starts invisible; showCountdownImage sets the alpha to 1 for each step and fades it out
    // after the last.
    if (f.countdown) {
        f.countdown->setAlpha(0);
        f.countdown->setTouchable(false);
    }
    if (f.bonusOverlay) {
        f.bonusOverlay->setAlpha(0);
        f.bonusOverlay->setTouchable(false);
    }
    f.statsButton->addEventListener(tindrel::ui::widget::ButtonBase::TRIGGERED,
                                    EventListener::member(this, &GameScreen::onViewStatsPressed));
    // An explicit zero shows a fresh count. A negative count would show what the run has already
    // earned.
    updateBotBucksDisplay(0);

    buildFight();

    // dispose removes these with the same bus, names and handler, so the two loops have to be
    // changed together.
    for (const auto& name : {FeedbackManager::FEEDBACK_ACTIVE, FeedbackManager::FEEDBACK_INACTIVE})
        core::Rivetfall::instance().feedbackManager().events().addEventListener(
            name, rules::fight::FightEventBus::Listener::member(this, &GameScreen::onFeedbackChanged));
    // Started here and from then on held or released by onFeedbackChanged.
    core::Rivetfall::instance().gameDisplayActionQueue().start();
    listenToBus(true);
    playMusic(MUSIC_MAIN);
    tutorial::TutorialManager::instance().setObjectInScope("gameScreen", Value(self));
    ScreenBase::init();
}

// Builds the rules in order of need: context, run and holdings, player robot, meter models,
// presenters, controller. Then it fills the screen in the order player, opponent, board. It throws
// when there is no run, no active robot or no opponent to draw.
void GameScreen::buildFight()
{
    auto& f = *_fight;
    f.run = core::Rivetfall::instance().gameInfo();
    auto* player = data::player::PlayerInfo::current();
    if (!f.run || !player || !player->activeRobot())
        throw platform::runtime::Error("The battle screen needs a mission run and the player's active robot.");
    f.playerInfo = player->activeRobot();
    // Taken before the fight begins, as newlyUnlockedEquipment later works out what is new by
    // comparing against this list.
    recordUnlockedEquipmentAtStart();

    // One seed gives two streams. The cosmetic one is the logic seed with the constant's bits
    // flipped in: seed 1 gives 0x9e3779b97f4a7c14. Random draws for effects, such as the shake,
    // therefore leave the logic stream where it was, and a fixed seed fixes both.
    const std::uint64_t seed = s_seed.value_or(clockSeed());
    f.context = std::make_unique<rules::fight::FightContext>(
        rules::fight::FightContext::Seeds{.logic = seed, .cosmetic = seed ^ COSMETIC_SEED_MIX});
    // Attached before the robot and the meters exist, so that events they send from their creation
    // on can reach it.
    rules::fight::FightEventRelay::attach(f.context->events());
    f.fightRun = std::make_unique<rules::fight::GameInfoFightRun>(*f.run, &f.save);
    f.fightRun->setOpponent(f.playerInfo, nullptr, nullptr);
    f.holdings = std::make_unique<rules::fight::PlayerInfoHoldings>(*player);
    f.player = rules::robot::GameRobot::create(PLAYER_1, std::make_shared<rules::robot::RobotInfoRecord>(f.playerInfo),
                                               *f.context);
    // The context, the run and the player's robot exist at this point, but the meters, the
    // controller and the opponent do not. An observer can add listeners to the context's events
    // here before the fight starts, but controller() and getRobot() still give null.
    if (s_observer.fightCreated)
        s_observer.fightCreated(*this);

    // The player's meters: the kelvo meter, locked as the player's is, and a power-up meter per
    // slot of the layout, of the type assigned to it, active for the slots the player owns.
    f.kelvo = std::make_unique<rules::meters::FrenzyMeterModel>(rules::meters::FrenzyMeterModel::Settings::read(),
                                                                f.context->events());
    // One power-up type per slot, in slot order.
    std::vector<int> assigned = f.holdings->powerUpAssignments();
    if (assigned.empty())
        assigned = DEFAULT_POWERUP_ASSIGNMENTS;
    const int owned = f.holdings->powerUpSlotsOwned();
    std::vector<rules::meters::PowerUpMeterModel*> models;
    // Stops at the shorter of the two lists. With three meters, types 1, 2, 3 and two slots owned,
    // slots 0 and 1 are active with types 1 and 2, while slot 2 gets a model of type 3 that is
    // inactive.
    for (std::size_t slot = 0; slot < f.powerUpMeters.size() && slot < assigned.size(); ++slot) {
        auto model = std::make_unique<rules::meters::PowerUpMeterModel>(static_cast<int>(slot), f.context->events(),
                                                                        *f.holdings);
        model->setupForPlayer(PLAYER_1, static_cast<int>(slot) < owned, assigned[slot]);
        f.powerUpMeters[slot]->bind(*model);
        // The raw pointers collected here go to the controller's ports; the ownership moves into
        // the fight record on the next line.
        models.push_back(model.get());
        f.meterModels.push_back(std::move(model));
    }
    if (f.frenzyMeter)
        f.frenzyMeter->bind(*f.kelvo);

    // Timed by the fight's own clocks rather than by real time, so its waits pass only as
    // onUpdateAfterChildren moves those clocks on.
    f.screenPresenter = std::make_unique<ScreenFightPresenter>(*this, f.context->clocks(),
                                                               data::TweakableData::getNumberData("countdownStepTime"));
    f.screenPresenter->setOfferTerms(data::TweakableData::getIntData("needMoreMovesPurchaseReward"),
                                     data::TweakableData::getIntData("needMoreDialogPurchaseQBitsCost"));
    f.presenter = std::make_unique<robot::BattleRobotPresenter>(*f.screenPresenter);
    // The controller belongs to this screen's fight. A shared pointer in its callbacks would make
    // the two keep each other alive, so they hold a weak one and look it up on each call.
    std::weak_ptr<GameScreen> weak = std::static_pointer_cast<GameScreen>(shared_from_this());
    f.controller = std::make_shared<rules::fight::FightController>(
        *f.context, f.player,
        rules::fight::FightController::Ports{.run = f.fightRun.get(),
                                             .presenter = f.presenter.get(),
                                             .kelvo = f.kelvo.get(),
                                             .meters = models,
                                             .nextOpponent = {}});
    // Set before the first opponent is drawn further down, since it is this callback that fills
    // the enemy's slot.
    f.controller->setOnOpponentShown([weak](const std::shared_ptr<rules::robot::GameRobot>& enemy) {
        if (const auto screen = weak.lock())
            screen->showOpponent(enemy);
    });
    // Serves the steps after the first. The first board is made directly at the end of this
    // method, with the initial-load flag set.
    f.controller->setBoardBuilder([weak] {
        if (const auto screen = weak.lock())
            screen->setupGameBoard(false);
    });
    f.controller->start();

    // The player's slot, then the first opponent, then its board.
    f.slots[PLAYER_1]->setupPlayer(PLAYER_1, f.player, f.playerInfo, f.healthMeters[PLAYER_1], f.shieldMeters[PLAYER_1],
                                   f.powerUpMeters, owned, [weak](int id) { onRobotReady(weak, id); });
    bindBattleRobot(PLAYER_1);
    if (f.keyMeter)
        f.keyMeter->setup(f.run->missionInfo().missionData()->keyScoreLevels());
    // Has to come before setupGameBoard, which passes the controller's current enemy to the new
    // board.
    if (!f.controller->showNextOpponent())
        throw platform::runtime::Error("The mission has no opponent to draw.");
    if (f.movesCounter)
        f.movesCounter->setup(f.run->missionInfo());
    // There is no earlier board on this call, so the parts of the method that retire one are
    // skipped.
    setupGameBoard(true);
    if (f.boardView)
        f.boardView->fadeIn();
    updateScoreDisplay();
}

void GameScreen::onRobotReady(const std::weak_ptr<GameScreen>& weak, int playerId)
{
    // A puppet is ready on a later tick than the set-up; the fight may have gone meanwhile.
    if (const auto screen = weak.lock(); screen && screen->_fight && screen->_fight->controller)
        screen->_fight->controller->onRobotReady(playerId);
}

// Connects the puppet in a player's slot to the presenter and gives it its callbacks. It runs once
// for the player and again for each opponent shown, because each set-up of a slot can bring
// another puppet.
void GameScreen::bindBattleRobot(int playerId)
{
    auto& f = *_fight;
    const auto& slot = f.slots[static_cast<std::size_t>(playerId)];
    const auto battleRobot = slot ? slot->battleRobot() : nullptr;
    // Called for a slot without a puppet too, with null, rather than leaving an earlier opponent's
    // puppet in place.
    f.presenter->setRobot(playerId, battleRobot);
    if (!battleRobot)
        return;
    battleRobot->setSuperThreshold(data::TweakableData::getNumberData("actionEffectThreshold_Super"));
    battleRobot->setFeedback(&core::Rivetfall::instance().feedbackManager());
    std::weak_ptr<GameScreen> weak = std::static_pointer_cast<GameScreen>(shared_from_this());
    // The board is looked up when the puppet asks, not when it is bound, so that input is blocked
    // on the step's current board and not on one already retired.
    battleRobot->setInputBlock([weak](bool block, bool dim) {
        const auto screen = weak.lock();
        auto* board = screen ? screen->rulesBoard() : nullptr;
        if (!board)
            return;
        if (block)
            board->blockInput(dim);
        else
            board->unblockInput();
    });
    // For the player's robot alone: the opening effect that onFrenzyActivated put above the board
    // gives way to the lasting one below it, once the robot has shown its change.
    if (playerId == PLAYER_1)
        battleRobot->setOnKelvoShown([weak] {
            if (const auto screen = weak.lock(); screen && screen->_fight) {
                screen->removeFullScreenEffect("finishFullscreenEffect", true);
                screen->addFullScreenEffect("frenzyFullscreenEffect", false);
            }
        });
}

// Called by the controller each time it brings in an opponent. The slot is emptied first, so the
// new robot does not share it with the one before.
void GameScreen::showOpponent(const std::shared_ptr<rules::robot::GameRobot>& enemy)
{
    auto& f = *_fight;
    auto& slot = f.slots[PLAYER_2];
    slot->clear();
    // Only a record made from a RobotInfo can supply one; for another kind of record the slot is
    // set up with null.
    auto* record = dynamic_cast<const rules::robot::RobotInfoRecord*>(&enemy->record());
    std::weak_ptr<GameScreen> weak = std::static_pointer_cast<GameScreen>(shared_from_this());
    // An opponent has no power-up meters on the screen, hence the empty list and zero owned slots.
    slot->setupPlayer(PLAYER_2, enemy, record ? record->info() : nullptr, f.healthMeters[PLAYER_2],
                      f.shieldMeters[PLAYER_2], {}, 0, [weak](int id) { onRobotReady(weak, id); });
    bindBattleRobot(PLAYER_2);
}

// Swaps in the board of the current step. The old one is silenced, kept and faded out before the
// new one is built, so both views can be on screen for a while, but only the new rules board gets
// the fight's events. With no earlier board it just builds.
void GameScreen::setupGameBoard(bool initialLoad)
{
    auto& f = *_fight;
    // Input is blocked and the listeners are removed before anything new is made, so the old board
    // does not answer the next step's events. The removal has to name the same object and method
    // as the registration further down.
    if (f.board) {
        f.board->blockInput();
        for (const auto& name : rules::board::ChainBoard::listenedEvents())
            f.context->events().removeEventListener(name, rules::fight::FightEventBus::Listener::member(
                                                              f.board.get(), &rules::board::ChainBoard::onFightEvent));
        f.retiredBoards.push_back(f.board);
    }
    if (f.boardView) {
        // The old board stays on screen until it has faded out.
        auto old = f.boardView;
        f.fadingBoards.push_back(old);
        std::weak_ptr<GameScreen> weak = std::static_pointer_cast<GameScreen>(shared_from_this());
        // The callback holds the old view itself and the screen only weakly. The view is thus
        // taken off its parent even if the screen has gone, while the list is tidied only if it is
        // still there.
        old->fadeOut([weak, old] {
            old->removeFromParent(true);
            if (const auto screen = weak.lock(); screen && screen->_fight)
                std::erase(screen->_fight->fadingBoards, old);
        });
    }
    if (f.board)
        f.board->dispose();

    // Picks the layout, drop weights, starting pattern and kelvo maximum for this step, with the
    // general drop weights passed in beside the run's own board settings.
    const rules::fight::StepBoard set =
        rules::fight::stepBoard(f.fightRun->boardSetup(), initialLoad, data::TweakableData::getDropWeights());
    const std::string& layoutName = set.layout;
    const auto layoutData = tindrel::data::LayoutData::getLayoutData(layoutName);
    // The name comes from mission data, so a layout that builds some other kind of object is
    // possible and is reported by name.
    auto view = std::dynamic_pointer_cast<GameBoard>(tindrel::core::LayoutManager::instance().createLayout(layoutName));
    if (!view)
        throw platform::runtime::Error("The board layout [" + layoutName + "] does not build a board.");
    f.board = std::make_shared<rules::board::ChainBoard>(*f.context,
                                                         rules::board::BoardLayout::fromData(layoutData->rawData()));
    // The controller gets a raw pointer; the fight record keeps the board alive.
    f.controller->setBoard(f.board.get());
    view->setX(f.boardPosition.x);
    view->setY(f.boardPosition.y);
    // Over the container's frame: the board takes its own touches.
    f.boardContainer->addChild(view);
    // Bound before setupForPlayer, so the view is already attached when the board is set up for
    // the fight.
    view->bind(*f.context, f.board, f.player.get());
    f.boardView = view;
    f.board->setupForPlayer(PLAYER_1, f.player.get(), f.controller->enemy().get(), set.dropWeights,
                            set.startingPattern);
    // Added after the board's set-up, so events sent on the context while it was being set up do
    // not come back to it by this route.
    for (const auto& name : rules::board::ChainBoard::listenedEvents())
        f.context->events().addEventListener(name, rules::fight::FightEventBus::Listener::member(
                                                       f.board.get(), &rules::board::ChainBoard::onFightEvent));
    // The kelvo meter itself lasts for the whole mission, but it is set up again here because its
    // maximum can differ from step to step.
    f.kelvo->setupForPlayer(PLAYER_1, f.holdings->kelvoModeUnlocked(), set.kelvoMax);
}

void GameScreen::onStartIn(platform::display::DisplayObjectContainer& parent)
{
    ScreenBase::onStartIn(parent);
    if (_fight && _fight->slots[PLAYER_1])
        _fight->slots[PLAYER_1]->updateDisplay();
}

// One table serves for adding and for removing, so a handler added to it is also cleaned up by
// dispose. Calling it again with the same value does nothing.
void GameScreen::listenToBus(bool on)
{
    auto& f = *_fight;
    if (f.listening == on)
        return;
    f.listening = on;
    const std::vector<std::pair<std::string, void (GameScreen::*)(Event&)>> handlers{
        {RivetfallEvents::HEALTH_CHANGED, &GameScreen::onHealthChanged},
        {robot::BattleRobot::FX_SHAKE_BIG, &GameScreen::onShakeBig},
        {RivetfallEvents::ACTIVATE_FRENZY, &GameScreen::onFrenzyActivated},
        {RivetfallEvents::DEACTIVATE_FRENZY, &GameScreen::onFrenzyDeactivated},
        {RivetfallEvents::BOT_BUCKS_COLLECTED, &GameScreen::onBotBucksCollected},
        {RivetfallEvents::SCORE_CHANGED, &GameScreen::onScoreChanged},
    };
    for (const auto& [name, handler] : handlers) {
        const auto listener = EventListener::member(this, handler);
        if (on)
            GlobalEventBus::addEventListener(name, listener);
        else
            GlobalEventBus::removeEventListener(name, listener);
    }
}

// Takes the fight apart from the outside in: first what could call into it, then widgets, then
// robots and boards, and last the models and the context. Widgets hold raw pointers to the models,
// so they are unbound while the models still exist.
void GameScreen::dispose()
{
    if (!_fight) {
        ScreenBase::dispose();
        return;
    }
    // The screen's out transition may hold its last owner: disposing the transition would free the
    // screen halfway through this (a quit while the battle screen leaves for the summary's map).
    const auto keep = self();
    auto& f = *_fight;
    // First of all, so that events sent while the fight is being taken down do not start music,
    // shakes or overlays here.
    listenToBus(false);
    auto& game = core::Rivetfall::instance();
    for (const auto& name : {FeedbackManager::FEEDBACK_ACTIVE, FeedbackManager::FEEDBACK_INACTIVE})
        game.feedbackManager().events().removeEventListener(
            name, rules::fight::FightEventBus::Listener::member(this, &GameScreen::onFeedbackChanged));
    if (f.statsButton)
        f.statsButton->removeEventListener(tindrel::ui::widget::ButtonBase::TRIGGERED,
                                           EventListener::member(this, &GameScreen::onViewStatsPressed));
    // The controller goes first, so that nothing it has pending reaches a robot or board.
    if (f.controller)
        f.controller->dispose();
    for (auto& meter : f.powerUpMeters)
        meter->unbind();
    if (f.frenzyMeter)
        f.frenzyMeter->unbind();
    if (f.boardView)
        f.boardView->unbind();
    for (auto& slot : f.slots)
        if (slot)
            slot->clear();
    if (f.board)
        f.board->dispose();
    // setupGameBoard already disposed each of these when it replaced it, so a board's dispose has
    // to stand being called twice.
    for (const auto& old : f.retiredBoards)
        old->dispose();
    // The enemy is reached through the controller, which is why the controller is disposed early
    // but not freed until the end.
    if (f.controller && f.controller->enemy())
        f.controller->enemy()->dispose();
    if (f.player)
        f.player->dispose();
    // Any of the four may be playing, depending on how far the mission got, so all are stopped.
    for (const auto& music : {MUSIC_MAIN, MUSIC_FRENZY, MUSIC_WIN, MUSIC_LOSE})
        stopMusic(music);
    if (f.run)
        f.run->missionInfo().resetMission();
    tutorial::TutorialManager::instance().removeObjectInScope("gameScreen");
    ScreenBase::dispose();
    // The presenter's pending calls live on the fight's clocks: both go after the widgets.
    f.controller.reset();
    f.presenter.reset();
    f.screenPresenter.reset();
    f.meterModels.clear();
    f.kelvo.reset();
    f.context.reset();
}

// Frame times arrive in milliseconds and the fight's clocks count seconds, so a frame of 16 moves
// them by 0.016. The screen's shake is worked out here as well, from what is left of its time.
void GameScreen::onUpdateAfterChildren(double deltaTime)
{
    ScreenBase::onUpdateAfterChildren(deltaTime);
    auto& f = *_fight;
    if (f.context)
        f.context->clocks().advance(deltaTime / 1000.0);
    if (f.shakeDuration > 0) {
        f.shakeDuration -= deltaTime;
        // A finished shake puts the screen back at the origin, which is its resting place; without
        // this it would stay at the last random offset.
        if (f.shakeDuration <= 0) {
            setX(0);
            setY(0);
        } else {
            // The swing shrinks in step with the time left. With an intensity of 20 and 250 of 500
            // milliseconds left, the amplitude is 10 and each axis gets an offset between -5 and
            // 5.
            const double amplitude = f.shakeDuration / f.shakeInitialDuration * f.shakeIntensity;
            // Taken from the cosmetic stream, so the number of frames drawn has no effect on the
            // fight's own random results.
            auto& random = f.context->cosmeticRandom();
            setX(random.nextDouble() * amplitude - amplitude / 2);
            setY(random.nextDouble() * amplitude - amplitude / 2);
        }
    }
}

void GameScreen::updateScoreDisplay()
{
    if (_fight->scoreText && _fight->run)
        _fight->scoreText->setText(std::to_string(_fight->run->totalScore()));
}

// A negative count means "show what the run has earned", or zero when there is no run yet.
void GameScreen::updateBotBucksDisplay(int count)
{
    if (!_fight->botBucksText)
        return;
    if (count < 0)
        count = _fight->run ? _fight->run->botBucksEarned() : 0;
    _fight->botBucksText->setText(std::to_string(count));
}

// While counting is off, further collections leave the total as it is, though each event still
// writes the text again.
void GameScreen::setBotBucksCounting(bool counting)
{
    _fight->allowUpdateBotBucks = counting;
}

void GameScreen::onBotBucksCollected(Event& event)
{
    auto& f = *_fight;
    if (f.allowUpdateBotBucks)
        f.botBucksCollected += static_cast<int>(event.data().get("delta").toInt());
    updateBotBucksDisplay(f.botBucksCollected);
}

void GameScreen::onScoreChanged(Event& event)
{
    if (_fight->scoreText)
        _fight->scoreText->setText(std::to_string(event.data().get("score").toInt()));
}

// Health lost by either robot shakes the screen; health gained does not. With a threshold of 50, a
// delta of -51 gives the big shake and -50 still the small one. Nothing happens while the run has
// no match.
void GameScreen::onHealthChanged(Event& event)
{
    if (!_fight->run || !_fight->run->match())
        return;
    const double delta = event.data().get("delta").toNumber();
    if (delta < -data::TweakableData::getNumberData("actionEffectThreshold_Super"))
        shakeScreenBig();
    else if (delta < 0)
        shakeScreenSmall();
}

void GameScreen::onShakeBig(Event&)
{
    shakeScreenBig();
}

void GameScreen::shakeScreenBig()
{
    shakeScreen(data::TweakableData::getNumberData("screenShakeBigHitIntensity"),
                data::TweakableData::getNumberData("screenShakeBigHitDuration"));
    AudioManager::instance().playSound(AudioManager::GROUP_SFX, "sounds/shake_big.mp3");
}

void GameScreen::shakeScreenSmall()
{
    shakeScreen(data::TweakableData::getNumberData("screenShakeSmallHitIntensity"),
                data::TweakableData::getNumberData("screenShakeSmallHitDuration"));
    AudioManager::instance().playSound(AudioManager::GROUP_SFX, "sounds/shake_small.mp3");
}

// Takes seconds and keeps milliseconds, so 0.5 becomes 500. A new shake replaces the one that is
// running instead of adding to it, even if the new one is weaker.
void GameScreen::shakeScreen(double intensity, double duration)
{
    _fight->shakeIntensity = intensity;
    _fight->shakeDuration = duration * 1000.0;
    _fight->shakeInitialDuration = _fight->shakeDuration;
}

// Holds the display actions back while feedback is showing and lets them run again when it ends.
// It is registered for just these two events, so anything that is not the first must be the
// second.
void GameScreen::onFeedbackChanged(const rules::fight::FightEvent& event)
{
    auto& queue = core::Rivetfall::instance().gameDisplayActionQueue();
    if (event.type == FeedbackManager::FEEDBACK_ACTIVE)
        queue.pause();
    else
        queue.start();
    tindrel::utils::Debugger::log(this, event.type);
}

// Events about the enemy are ignored, as the music and the overlays belong to the player's mode.
// The effect added here stays until the robot's kelvo-shown callback swaps it for the lasting one.
void GameScreen::onFrenzyActivated(Event& event)
{
    if (event.data().get("playerId").toInt() != PLAYER_1)
        return;
    playMusic(MUSIC_FRENZY);
    addFullScreenEffect("finishFullscreenEffect", true);
    if (const auto slot = _fight->slots[PLAYER_1]; slot && slot->battleRobot())
        slot->battleRobot()->startKelvoMode(data::TweakableData::getNumberData("kelvoMode.scale"));
}

void GameScreen::onFrenzyDeactivated(Event& event)
{
    if (event.data().get("playerId").toInt() != PLAYER_1)
        return;
    deactivateFrenzy();
    if (const auto slot = _fight->slots[PLAYER_1]; slot && slot->battleRobot())
        slot->battleRobot()->endKelvoMode();
    playMusic(MUSIC_MAIN);
}

// Also used when a countdown or the summary begins, where frenzy may not be on; removing an
// overlay that is not there does nothing.
void GameScreen::deactivateFrenzy()
{
    stopMusic(MUSIC_FRENZY);
    clearFrenzyEffects();
}

void GameScreen::clearFrenzyEffects()
{
    removeFullScreenEffect("frenzyFullscreenEffect", false);
}

// Puts a layout over the whole screen and fades it in. The overlay carries the layout's name,
// which is how it is found again for removal. Calling this twice stacks two overlays, and each
// then needs a removal of its own, so callers that might repeat it check hasActiveFullScreenEffect
// first.
void GameScreen::addFullScreenEffect(const std::string& effectLayout, bool aboveBoard)
{
    const auto layer = getEffectsLayer(aboveBoard);
    auto overlay =
        std::dynamic_pointer_cast<SpriteBase>(tindrel::core::LayoutManager::instance().createLayout(effectLayout));
    if (!layer || !overlay)
        return;
    overlay->setName(effectLayout);
    // The animation settings are read from the layout's raw data and not from the object built
    // from it.
    const Value animation = tindrel::data::LayoutData::getLayoutData(effectLayout)->rawData().get("animationEffect");
    auto background = overlay->getLayoutItem("bgQuad");
    auto effect = overlay->getLayoutItem("effectSprite");
    if (!background || !effect)
        throw platform::runtime::Error("The full-screen effect [" + effectLayout +
                                       "] needs the children \"bgQuad\" and \"effectSprite\".");
    const auto bounds = ScreenManager::instance().bounds();
    // The bounds are in global coordinates, so the corner is converted before the parts are placed
    // and stretched to the visible area.
    const Point topLeft = globalToLocal({bounds.x, bounds.y});
    for (const auto& part : {background, effect}) {
        part->setX(topLeft.x);
        part->setY(topLeft.y);
        part->setWidth(bounds.width);
        part->setHeight(bounds.height);
    }
    // The effect starts at the lowest alpha and swings between that and the highest. The tween
    // runs on the effect's own sprite; an effect that is not a SpriteBase gets none and stays at
    // the lowest alpha.
    if (animation.get("name").toString() == "pulse") {
        effect->setAlpha(animation.get("min").toNumber());
        auto pulse = std::make_shared<Tween>(effect, PULSE_TIME, platform::display::Transitions::EASE_IN);
        pulse->fadeTo(animation.get("max").toNumber());
        pulse->setReverse(true);
        pulse->setRepeatCount(0);
        if (auto sprite = std::dynamic_pointer_cast<SpriteBase>(effect))
            sprite->addAnimatable(pulse);
    }
    overlay->setAlpha(0);
    layer->addChild(overlay);
    auto fade = std::make_shared<Tween>(overlay, FULL_SCREEN_FADE);
    fade->fadeTo(1);
    addAnimatable(fade);
}

// An overlay that is fading out counts as gone, because removal takes its name away at the start
// of the fade.
bool GameScreen::hasActiveFullScreenEffect(const std::string& effectLayout, bool aboveBoard) const
{
    const auto layer = getEffectsLayer(aboveBoard);
    return layer && layer->getChildByName(effectLayout) != nullptr;
}

// Fades out one overlay of the name and then detaches it. If there is none, it does nothing, so
// callers need not check first.
void GameScreen::removeFullScreenEffect(const std::string& effectLayout, bool aboveBoard)
{
    const auto layer = getEffectsLayer(aboveBoard);
    const auto overlay = layer ? layer->getChildByName(effectLayout) : nullptr;
    if (!overlay)
        return;
    // Renamed at once, so a second removal takes off the next one of the name.
    overlay->setName("");
    auto fade = std::make_shared<Tween>(overlay, FULL_SCREEN_FADE);
    fade->fadeTo(0);
    // Held weakly, so an overlay that something else has already freed is simply skipped when the
    // fade ends.
    std::weak_ptr<DisplayObject> weak = overlay;
    fade->setOnComplete(later("overlayGone", [weak] {
        if (const auto gone = weak.lock())
            gone->removeFromParent(true);
    }));
    addAnimatable(fade);
}

// Plays a one-off effect in the middle of the screen. If the layout is not an EffectSprite, done
// is called at once, so that a caller waiting for it is not left hanging.
void GameScreen::createTextEffect(const std::string& layout, std::function<void()> done)
{
    auto effect =
        std::dynamic_pointer_cast<widget::EffectSprite>(tindrel::core::LayoutManager::instance().createLayout(layout));
    if (!effect) {
        if (done)
            done();
        return;
    }
    const auto bounds = ScreenManager::instance().bounds();
    // With the pivot at half the size, placing the sprite at a point centres it there: for visible
    // bounds of 960 by 640 starting at the origin, that is 480, 320 before conversion.
    effect->setPivotX(effect->width() / 2);
    effect->setPivotY(effect->height() / 2);
    const Point centre = globalToLocal({bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});
    effect->setX(centre.x);
    effect->setY(centre.y);
    effect->activate(*this, -1, true, std::move(done));
}

// Puts the sprite in the middle and leaves it there. Nothing in this method takes it off again;
// the caller gets the object back for that.
std::shared_ptr<DisplayObject> GameScreen::showSprite(const std::string& layout)
{
    auto sprite = tindrel::core::LayoutManager::instance().createLayout(layout);
    if (!sprite)
        return nullptr;
    const auto bounds = ScreenManager::instance().bounds();
    sprite->setPivotX(sprite->width() / 2);
    sprite->setPivotY(sprite->height() / 2);
    const Point centre = globalToLocal({bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});
    sprite->setX(centre.x);
    sprite->setY(centre.y);
    addChild(sprite);
    return sprite;
}

void GameScreen::playParticleSystem(const std::string& name, const Point& position, double duration)
{
    auto particles = std::make_shared<tindrel::animation::particle::ParticleSystem>("particles/" + name + ".pex");
    particles->setX(position.x);
    particles->setY(position.y);
    addChild(particles);
    particles->start(duration);
}

// Shows one image of the countdown: 3, 2 and 1 by number and step 0 as the fight sign. Other steps
// are ignored. An image that is not the last stays at full size until the next call replaces it.
void GameScreen::showCountdownImage(int step, bool last, double seconds)
{
    auto& f = *_fight;
    // Indexed by step, so the fight sound stands first; the range check below keeps the index
    // within the four entries.
    static const std::array<const char*, 4> SOUNDS{"Countdown_fight", "Countdown_one", "Countdown_two",
                                                   "Countdown_three"};
    if (step < 0 || step > 3 || !f.countdown)
        return;
    // If the mode ended between fights, its music and overlay are cleared now. An active mode is
    // left alone, so it carries on into the next fight.
    if (f.kelvo && !f.kelvo->active())
        deactivateFrenzy();
    f.countdown->setImage(ScreenFightPresenter::COUNTDOWN_IMAGE +
                          (step == 0 ? std::string("fight") : std::to_string(step)));
    // The pivot is in unscaled units while the width includes the scale, so it is divided out: a
    // width of 100 at scale 0.5 gives 100, half of the true 200. This has to be done before the
    // scale is set to zero below, and the small floor keeps the division valid at scale zero.
    f.countdown->setPivotX(f.countdown->width() / 2 / std::max(f.countdown->scaleX(), 1e-6));
    f.countdown->setPivotY(f.countdown->height() / 2 / std::max(f.countdown->scaleY(), 1e-6));
    f.countdown->setScaleX(0);
    f.countdown->setScaleY(0);
    f.countdown->setAlpha(1);
    AudioManager::instance().playSound(AudioManager::GROUP_SFX,
                                       std::string("sounds/") + SOUNDS[static_cast<std::size_t>(step)] + ".mp3");
    auto grow = std::make_shared<Tween>(f.countdown, seconds, platform::display::Transitions::EASE_OUT);
    grow->scaleTo(1);
    if (last) {
        if (f.frenzyMeter && f.frenzyMeter->alpha() < 1) {
            auto show = std::make_shared<Tween>(f.frenzyMeter, KELVO_METER_FADE_IN);
            show->fadeTo(1);
            addAnimatable(show);
        }
        // Chained behind the growth, so the sign begins to fade only once it has reached its full
        // size.
        auto fade = std::make_shared<Tween>(f.countdown, ScreenFightPresenter::COUNTDOWN_FADE_OUT);
        fade->fadeTo(0);
        grow->setNextTween(fade);
    }
    addAnimatable(grow);
}

// Fades the current view without detaching it, so the same board can be faded in again;
// setupGameBoard is where a view leaves for good.
void GameScreen::fadeBoard(bool in)
{
    if (const auto& view = _fight->boardView) {
        if (in)
            view->fadeIn();
        else
            view->fadeOut();
    }
}

// Works in three stages: darkness and silence at once, then the wind-up sound with the combo's
// overlay, and finally that overlay's removal a little after the hit. Both waits count from this
// call. The darkening is left on, and showFightEndEffects relies on that.
void GameScreen::startFinishingBlowEffects(const std::shared_ptr<const rules::board::TileCombo>& combo)
{
    addFullScreenEffect("fullScreenDarken", true);
    stopMusic(MUSIC_MAIN);
    stopMusic(MUSIC_FRENZY);
    // The name is copied out, so the delayed calls need not keep the combo alive. It stays empty
    // for a combo with no full-screen effect, and the overlay steps are then skipped.
    std::string comboOverlay;
    if (combo && combo->fullscreenEffectName())
        comboOverlay = *combo->fullscreenEffectName();
    std::weak_ptr<GameScreen> weak = std::static_pointer_cast<GameScreen>(shared_from_this());
    delayCall(ScreenFightPresenter::FINISH_WINDUP_AT, later("finishWindup", [weak, comboOverlay] {
                  const auto screen = weak.lock();
                  if (!screen || !screen->_fight)
                      return;
                  // Also removed when the kelvo mode is still active; prepareNextOpponent puts it
                  // back for the next fight.
                  screen->removeFullScreenEffect("frenzyFullscreenEffect", false);
                  screen->removeFullScreenEffect("fullScreenLowHealthWarning", true);
                  AudioManager::instance().playSound(AudioManager::GROUP_SFX,
                                                     ScreenFightPresenter::FINISH_WINDUP_SOUND);
                  if (!comboOverlay.empty())
                      screen->addFullScreenEffect(comboOverlay, true);
              }));
    if (!comboOverlay.empty())
        delayCall(ScreenFightPresenter::FINISHING_BLOW_HIT + ScreenFightPresenter::FINISH_OVERLAY_OFF_AFTER_HIT,
                  later("finishOverlayOff", [weak, comboOverlay] {
                      if (const auto screen = weak.lock(); screen && screen->_fight)
                          screen->removeFullScreenEffect(comboOverlay, true);
                  }));
}

// Sends a bomb from the board to a robot in an arc, lets it blink while the fuse burns and then
// blows it up. It is only the picture of the bomb: the robots' health is not touched here.
void GameScreen::launchBombSprite(int targetId, int indexInTurn)
{
    auto& f = *_fight;
    const auto& slot = f.slots[static_cast<std::size_t>(targetId == PLAYER_1 ? PLAYER_1 : PLAYER_2)];
    if (!slot || !f.boardView)
        return;
    auto bomb = std::make_shared<SpriteBase>();
    bomb->setImage(ScreenFightPresenter::BOMB_IMAGE);
    bomb->setPivotX(bomb->width() / 2);
    bomb->setPivotY(bomb->height() / 2);
    bomb->setTouchable(false);
    // From the board's middle, several bombs of one turn side by side.
    const auto boardBounds = f.boardView->getBounds(this);
    // Bombs 0, 1 and 2 start 40 to the left, in the middle and 40 to the right; the fourth starts
    // on the left again.
    const Point start{boardBounds.x + boardBounds.width / 2 + 40.0 * (indexInTurn % 3 - 1),
                      boardBounds.y + boardBounds.height / 2};
    // The target is given in the slot's own coordinates, so it goes through global ones to reach
    // the screen's, where the bomb is placed.
    const Point end = globalToLocal(slot->localToGlobal(slot->bombTarget()));
    bomb->setX(start.x);
    bomb->setY(start.y);
    addChild(bomb);
    // The sideways movement is one steady tween, and the height is split in two: slowing down
    // towards the top and speeding up on the way down, which together make the curve look thrown.
    const auto arc = rules::fight::BombArc::between(start.y, end.y);
    auto across = std::make_shared<Tween>(bomb, rules::fight::BombArc::FLIGHT_TIME);
    across->animate("x", end.x);
    auto rise = std::make_shared<Tween>(bomb, arc.riseTime, platform::display::Transitions::EASE_OUT);
    rise->animate("y", arc.apexY);
    auto fall = std::make_shared<Tween>(bomb, arc.fallTime, platform::display::Transitions::EASE_IN);
    fall->animate("y", end.y);
    rise->setNextTween(fall);
    std::weak_ptr<GameScreen> weak = std::static_pointer_cast<GameScreen>(shared_from_this());
    std::weak_ptr<SpriteBase> weakBomb = bomb;
    across->setOnComplete(later("bombLanded", [weak, weakBomb] {
        const auto screen = weak.lock();
        const auto landed = weakBomb.lock();
        if (!screen || !landed)
            return;
        // It blinks while its fuse burns, then bursts.
        auto blink = std::make_shared<Tween>(landed, 0.033);
        blink->setRepeatCount(6);
        blink->setRepeatDelay(0.066);
        auto frame = std::make_shared<int>(0);
        blink->setOnRepeat(screen->later("bombBlink", [weakBomb, frame] {
            // The count goes up before the test, so the first repeat makes it 1 and shows the
            // blink image, and the second makes it 2 and shows the plain one.
            if (const auto b = weakBomb.lock())
                b->setImage(++*frame % 2 ? ScreenFightPresenter::BOMB_BLINK_IMAGE : ScreenFightPresenter::BOMB_IMAGE);
        }));
        screen->addAnimatable(blink);
        // The burst has its own wait, the same fuse constant the headless presenter declares, and
        // does not depend on the blinking having finished.
        screen->delayCall(rules::fight::HeadlessFightPresenter::BOMB_FUSE, screen->later("bombBurst", [weak, weakBomb] {
            const auto s = weak.lock();
            const auto b = weakBomb.lock();
            if (!s || !b)
                return;
            // If the context has already been freed, the explosion sits on the bomb's own point
            // without the shift.
            const double radius = s->_fight->context ? s->_fight->context->metrics()->tileRadius() : 0.0;
            const Point at{b->x() + radius, b->y() + radius};
            s->playParticleSystem("explosion_smoke", at, 3);
            s->playParticleSystem("explosion_fire", at, 1.5);
            AudioManager::instance().playSound(AudioManager::GROUP_SFX, "sounds/shake_small.mp3");
            b->removeFromParent(true);
        }));
    }));
    addAnimatable(across);
    // The fall is not added here, as it starts by itself when the rise ends.
    addAnimatable(rise);
}

// Fades the overlay in, holds it and fades it out again in one chain. The hold is the delay of the
// second tween, so it begins only after the fade-in is complete.
void GameScreen::showBonusStatsForHit(int score, int coins)
{
    auto& f = *_fight;
    if (!f.bonusOverlay)
        return;
    if (f.bonusScore)
        f.bonusScore->setText(std::to_string(score));
    if (f.bonusCoins)
        f.bonusCoins->setText(std::to_string(coins));
    auto in = std::make_shared<Tween>(f.bonusOverlay, rules::fight::HeadlessFightPresenter::BONUS_STATS_FADE_IN);
    in->fadeTo(1);
    auto out = std::make_shared<Tween>(f.bonusOverlay, ScreenFightPresenter::BONUS_STATS_FADE_OUT);
    out->setDelay(ScreenFightPresenter::BONUS_STATS_HOLD);
    out->fadeTo(0);
    in->setNextTween(out);
    addAnimatable(in);
}

// Three endings: a win, a knock-out of the player, and running out of moves, in which both robots
// slump and neither celebrates. A loss leaves its text on the screen; a win clears its overlays
// after the win sequence.
void GameScreen::showFightEndEffects(bool playerWon, bool outOfMoves)
{
    auto& f = *_fight;
    const auto& player = f.slots[PLAYER_1];
    const auto& enemy = f.slots[PLAYER_2];
    setStatsButtonVisible(false);
    removeFullScreenEffect("fullScreenLowHealthWarning", true);
    if (!playerWon) {
        stopMusic(MUSIC_MAIN);
        stopMusic(MUSIC_FRENZY);
        clearFrenzyEffects();
        if (outOfMoves) {
            player->doDeathEffect(std::nullopt, std::string("defeat"), false);
            enemy->doDeathEffect(std::nullopt, std::string("defeat"), false);
            AudioManager::instance().playSound(AudioManager::GROUP_SFX, "sounds/sfx_botfight_slump.mp3");
        } else {
            player->doDeathEffect(std::string("koTextEffect"), std::nullopt, false);
            enemy->doWinEffect();
        }
        showSprite(outOfMoves ? "textEffect_outOfMoves" : "textEffect_defeat");
        fadeBoard(false);
        playMusic(MUSIC_LOSE, false);
        AudioManager::instance().playSound(AudioManager::GROUP_SFX, "sounds/sting_endgame_lose.mp3");
        return;
    }
    const bool kelvo = player->battleRobot() && player->battleRobot()->kelvoMode();
    enemy->doDeathEffect(std::string("koTextEffect"), std::nullopt, kelvo);
    player->doWinEffect();
    // The finishing blow has usually darkened the screen already. A second copy would survive the
    // single removal below and leave the screen dark.
    if (!hasActiveFullScreenEffect("fullScreenDarken", true))
        addFullScreenEffect("fullScreenDarken", true);
    addFullScreenEffect("fullScreenSpinner", true);
    stopMusic(MUSIC_MAIN);
    stopMusic(MUSIC_FRENZY);
    playMusic(MUSIC_WIN, false);
    AudioManager::instance().playSound(AudioManager::GROUP_SFX, "sounds/sting_endgame_win.mp3");
    createTextEffect("textEffect_victory");
    // The overlays go when the sequence's waits have run out.
    std::weak_ptr<GameScreen> weak = std::static_pointer_cast<GameScreen>(shared_from_this());
    delayCall(rules::fight::HeadlessFightPresenter::WIN_SEQUENCE, later("winOverlaysOff", [weak] {
                  if (const auto screen = weak.lock(); screen && screen->_fight) {
                      screen->removeFullScreenEffect("fullScreenSpinner", true);
                      screen->removeFullScreenEffect("fullScreenDarken", true);
                  }
              }));
}

void GameScreen::showBonusRoundEffects()
{
    // The rules have spent the round's moves; the counter shows what is left.
    if (_fight->movesCounter)
        _fight->movesCounter->refresh();
    createTextEffect("textEffect_bonus");
    shakeScreenBig();
}

// The finishing blow took the lasting frenzy overlay off, so it is put back if the mode carries
// over to the next opponent.
void GameScreen::prepareNextOpponent()
{
    setStatsButtonVisible(true);
    if (_fight->kelvo && _fight->kelvo->active())
        addFullScreenEffect("frenzyFullscreenEffect", false);
}

// Can be called again and again with the same value: the overlay is added or removed only on a
// change, so copies do not pile up.
void GameScreen::showLowHealthWarning(bool shown)
{
    const bool on = hasActiveFullScreenEffect("fullScreenLowHealthWarning", true);
    if (shown && !on)
        addFullScreenEffect("fullScreenLowHealthWarning", true);
    else if (!shown && on)
        removeFullScreenEffect("fullScreenLowHealthWarning", true);
}

// Opens the summary after a win, a loss or a break point in the mission. What it shows is gathered
// before the screens are swapped and travels into the callback by value, apart from the step. The
// continued callback runs later, when the player leaves the summary, from continueFromSummary or
// showGameOver.
void GameScreen::showSummary(int status, const data::MissionCompleteInfo* record, std::function<void()> continued)
{
    auto& f = *_fight;
    // At a break point the mission goes on, so the observer is not told of an end.
    if (status != MISSION_CONTINUE)
        notifyMissionEnded(status == MISSION_WON);
    if (f.frenzyMeter)
        f.frenzyMeter->setVisible(false);
    deactivateFrenzy();
    setStatsButtonVisible(false);
    f.summaryOpen = true;
    auto& mission = f.run->missionInfo();
    const auto& steps = mission.missionData()->steps();
    // The step just finished: the last one of a won mission, the one before the cursor at a break
    // point, the one fought on a loss.
    int stepIndex = mission.getStepIndex(mission.currentStep());
    if (status == MISSION_WON || stepIndex < 0)
        stepIndex = static_cast<int>(steps.size()) - 1;
    else if (status == MISSION_CONTINUE)
        stepIndex = std::max(0, stepIndex - 1);
    // Points into the mission data's own list, or is null when that list is empty. The callback
    // below keeps the pointer, so the list must not change until the summary has been set up.
    const data::MissionStep* step = stepIndex >= 0 && static_cast<std::size_t>(stepIndex) < steps.size()
                                        ? &steps[static_cast<std::size_t>(stepIndex)]
                                        : nullptr;
    data::MissionCompleteInfo info;
    if (record) {
        info = *record;
    } else {
        // A break point: the run's experience is credited at its end.
        info.startLevel = info.endLevel = f.playerInfo->level();
        info.startXP = info.endXP = f.playerInfo->xp();
    }
    // The score so far is written before the player's data is flagged, so that a save made because
    // of the flag includes it.
    if (status == MISSION_CONTINUE) {
        f.run->writeScoreToMissionInfo();
        if (core::Rivetfall::instance().hasSaveManager())
            core::Rivetfall::instance().saveManager().flagPlayerDataForSave();
    }
    const auto self = std::static_pointer_cast<GameScreen>(shared_from_this());
    const std::weak_ptr<GameScreen> weak = self;
    auto summary = tindrel::core::LayoutManager::instance().createScreen("missionSummaryScreen");
    if (!summary)
        throw platform::runtime::Error("The battle screen has no mission summary to show.");
    // Rewards start from the enemy robot's middle: its container stands at the robot's feet.
    Point generation;
    if (const auto& enemySlot = f.slots[PLAYER_2]; enemySlot && enemySlot->robotContainer()) {
        const auto& feet = enemySlot->robotContainer();
        // Half the robot's height upwards, as y grows downwards: a height of 200 gives a point 100
        // above the feet. Without a puppet the feet themselves are used.
        const double height = enemySlot->battleRobot() ? enemySlot->battleRobot()->height() : 0.0;
        generation = feet->localToGlobal({0, -height / 2});
    }
    // Read before the swap, while the keys are still where the player last saw them; without a key
    // meter the list is empty.
    auto keyOrientations = f.keyMeter ? f.keyMeter->globalKeyOrientations() : std::vector<KeyOrientation>{};
    ScreenManager::instance().swapScreen(
        ScreenManager::SCREEN_LAYER_MENU, summary,
        [weak, info, status, stepIndex, step, generation, keyOrientations,
         continued = std::move(continued)](const ScreenManager::Screen& screen) {
            const auto battle = weak.lock();
            auto shown = std::dynamic_pointer_cast<menu::MissionSummaryScreen>(screen);
            // The battle screen may have gone, or the screen may be of another kind, by the time
            // the swap calls back; the summary is then left as it is.
            if (!battle || !battle->_fight || !shown)
                return;
            auto& mission = battle->_fight->run->missionInfo();
            shown->setMissionCompleteInfo(info);
            shown->setGlobalKeyOrientations(keyOrientations);
            shown->setPlayerRobotDisplay(battle->_fight->slots[PLAYER_1]);
            shown->setupWithMissionAndStep(mission, step, status != MISSION_LOST);
            shown->setScreenSpaceRewardGenerationPoint(generation);
            shown->resetXPDisplay();
            if (status == MISSION_CONTINUE) {
                shown->setContinueCallback([weak, continued](const std::vector<Value>&) {
                    if (const auto current = weak.lock())
                        current->continueFromSummary(continued);
                });
                shown->setContinueCallbackArgs(std::nullopt);
            } else {
                // For a finished mission the summary gets the mission's key, a count of completed
                // steps and the status. Winning five steps gives 4 + 1 = 5, while a loss at index
                // 3 gives 3, the steps completed before it.
                shown->setContinueCallback([weak, continued](const std::vector<Value>& args) {
                    if (const auto current = weak.lock())
                        current->showGameOver(args, continued);
                });
                shown->setContinueCallbackArgs(std::vector<Value>{Value(mission.missionData()->key()),
                                                                  Value(stepIndex + (status == MISSION_WON ? 1 : 0)),
                                                                  Value(status)});
            }
        });
}

// Called when the player leaves the summary of a mission that is over. The arguments are not used;
// the rest is order: the continuation first, then the unlock dialogs are queued, then the menus.
void GameScreen::showGameOver(const std::vector<Value>& /*missionStepStatus*/, const std::function<void()>& continued)
{
    if (!_fight)
        return;
    _fight->summaryOpen = false;
    if (continued)
        continued();
    queueUnlockedEquipmentDialogs();
    goToMenus();
}

void GameScreen::recordUnlockedEquipmentAtStart()
{
    auto& f = *_fight;
    f.unlockedEquipmentAtStart.clear();
    if (f.playerInfo && f.playerInfo->data())
        f.unlockedEquipmentAtStart = data::BotEquipmentData::getAvailableEquipment(f.playerInfo->data()->key());
}

// Lists what the robot's type can use now but could not at the start, and of that only items with
// at least one attachment point unlocked. Items are compared by pointer, so the data class has to
// hand out the same objects both times. With two items at the start and three now, only the third
// is considered.
std::vector<std::shared_ptr<data::BotEquipmentData>> GameScreen::newlyUnlockedEquipment() const
{
    std::vector<std::shared_ptr<data::BotEquipmentData>> unlocked;
    const auto* player = data::player::PlayerInfo::current();
    if (!_fight || !_fight->playerInfo || !_fight->playerInfo->data() || !player)
        return unlocked;
    const auto& before = _fight->unlockedEquipmentAtStart;
    for (const auto& item : data::BotEquipmentData::getAvailableEquipment(_fight->playerInfo->data()->key()))
        if (std::find(before.begin(), before.end(), item) == before.end() &&
            !item->unlockedAttachmentPoints(*player).empty())
            unlocked.push_back(item);
    return unlocked;
}

// The dialogs are queued here and not shown directly, as this screen is about to leave.
void GameScreen::queueUnlockedEquipmentDialogs()
{
    auto& queue = core::Rivetfall::instance().botEquipmentPusherActionQueue();
    for (const auto& item : newlyUnlockedEquipment())
        queue.enqueueAction(std::make_shared<core::action::EquipmentUnlockDialogAction>(item));
}

// Puts the battle screen's controls back and takes the summary off before it calls the
// continuation, so that the next opponent arrives on a screen ready for it. The kelvo meter stays
// hidden when the player's meter is disabled.
void GameScreen::continueFromSummary(const std::function<void()>& continued)
{
    auto& f = *_fight;
    f.summaryOpen = false;
    setStatsButtonVisible(true);
    if (f.frenzyMeter && f.kelvo && !f.kelvo->disabled())
        f.frenzyMeter->setVisible(true);
    ScreenManager::instance().popScreen(ScreenManager::SCREEN_LAYER_MENU);
    // The countdown comes back on and the board fades in with the next opponent.
    if (continued)
        continued();
}

bool GameScreen::summaryOpen() const
{
    return _fight && _fight->summaryOpen;
}

// The menu screen is put up before the game layer is emptied. Emptying comes last because it can
// release this very screen, and no member is used after it.
void GameScreen::goToMenus()
{
    auto& screens = ScreenManager::instance();
    if (auto home = tindrel::core::LayoutManager::instance().createScreen(GAME_OVER_SCREEN))
        screens.swapScreen(ScreenManager::SCREEN_LAYER_MENU, home);
    screens.popAllScreens(ScreenManager::SCREEN_LAYER_GAME);
}

// Pushed on top of the menu layer rather than swapped in, so closing it uncovers what was there
// before.
void GameScreen::onViewStatsPressed(Event&)
{
    auto pause = tindrel::core::LayoutManager::instance().createScreen("pauseScreen");
    if (!pause)
        return;
    ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_MENU, pause);
}

void GameScreen::setStatsButtonVisible(bool visible)
{
    if (_fight->statsButton)
        _fight->statsButton->setVisible(visible);
}

// The presenter exists only between init and dispose; outside that time the handler is dropped
// without notice.
void GameScreen::setExtraMovesOfferHandler(OfferHandler handler)
{
    if (_fight->screenPresenter)
        _fight->screenPresenter->setOfferHandler(std::move(handler));
}

void GameScreen::quitMission()
{
    if (_fight->controller)
        _fight->controller->quitMission();
}

// Reaches only the board of the current step; a board built later does not inherit the
// highlighting from here.
void GameScreen::highlightTilesByType(bool highlight, const std::vector<int>& tileTypes)
{
    if (auto* board = rulesBoard())
        board->highlightTilesByType(highlight, tileTypes);
}

void GameScreen::convertTiles(int fromType, int toType)
{
    if (auto* board = rulesBoard())
        board->convertTiles(fromType, toType);
}

void GameScreen::setBattlePaused(bool paused)
{
    setPaused(paused);
}

// Acts on the opponent now in the fight. With no opponent, or one without an agent, nothing
// happens.
void GameScreen::setEnemyAgentOverrideActive(bool active)
{
    if (auto* enemy = getRobot(PLAYER_2); enemy && enemy->agent())
        enemy->agent()->setOverrideActive(active);
}

// showSummary calls this before it hides or clears anything, so the observer still sees the screen
// and its fight as the last blow left them.
void GameScreen::notifyMissionEnded(bool won)
{
    if (s_observer.missionEnded)
        s_observer.missionEnded(*this, won);
}

} // namespace rivetfall::ui::screen::game
