#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivetfall/core/action/IBattleScreen.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace rivetfall::data {
struct MissionCompleteInfo;
class BotEquipmentData;
}

namespace rivetfall::game::board {
class ChainBoard;
class TileCombo;
} // namespace rivetfall::game::board

namespace rivetfall::game::fight {
class FightContext;
class FightController;
struct FightEvent;
} // namespace rivetfall::game::fight

namespace rivetfall::game::meters {
class FrenzyMeterModel;
class PowerUpMeterModel;
} // namespace rivetfall::game::meters

namespace rivetfall::game::robot {
class GameRobot;
}

namespace rivetfall::ui::screen::game {

class FrenzyMeter;
class GameBoard;
class PowerUpMeter;
class RobotDisplay;

/// The screen of a fight, "gameScreen" on the game layer: one screen serves a whole mission. It
/// owns the fight (its clocks, random streams and event bus), the rules' board with its view, the
/// two robot slots, the HUD, the two full-screen effect layers and the fight controller, which
/// alone decides; the screen shows what the controller decides through the presenter seam and
/// turns the player's touches into the rules' touches. Built by the layout manager when a mission
/// starts, after the game holds the mission's run.
class GameScreen : public tindrel::ui::screen::ScreenBase, public core::action::IBattleScreen {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static constexpr int PLAYER_1 = 0;
    static constexpr int PLAYER_2 = 1;
    static constexpr int MISSION_CONTINUE = -1;
    static constexpr int MISSION_WON = 1;
    static constexpr int MISSION_LOST = 0;
    static inline const std::string MUSIC_MAIN = "sounds/music/Rivetfall_Battle_Music_Intensity_04.mp3";
    static inline const std::string MUSIC_FRENZY = "sounds/music/Rivetfall_Battle_Music_Intensity_07.mp3";
    static inline const std::string MUSIC_WIN = "sounds/mus_endgame_win.mp3";
    static inline const std::string MUSIC_LOSE = "sounds/mus_endgame_lose.mp3";
    /// Where the menu layer goes when the player leaves a lost fight's or a won mission's
    /// summary.
    static inline const std::string GAME_OVER_SCREEN = "worldMapScreen";

    /// What tools and tests may watch of every battle screen: the fight made at its set-up
    /// (before its first event) and the end of its mission, won or lost, at the summary's
    /// hand-off.
    struct Observer {
        std::function<void(GameScreen&)> fightCreated;
        std::function<void(GameScreen&, bool won)> missionEnded;
    };
    static void setObserver(Observer observer);
    /// The logic seed of the next battle screens' fights; unset draws one from the clock.
    static void setFightSeed(std::optional<std::uint64_t> seed);

    GameScreen();
    ~GameScreen() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::GameScreen"; }

    static int getOtherId(int playerId) { return playerId == PLAYER_1 ? PLAYER_2 : PLAYER_1; }

    void setupFromLayout(const Value& itemDescriptor) override;
    void init() override;
    void onStartIn(platform::display::DisplayObjectContainer& parent) override;
    void dispose() override;
    void onUpdateAfterChildren(double deltaTime) override;

    /// The fight and its parts, for the fight's tools (the bot, the decision log). Null before
    /// init and after dispose.
    rivetfall::game::fight::FightContext* fight() const;
    rivetfall::game::fight::FightController* controller() const;
    /// The board view and the rules' board it shows.
    std::shared_ptr<GameBoard> gameboard() const;
    rivetfall::game::board::ChainBoard* rulesBoard() const;
    rivetfall::game::robot::GameRobot* getRobot(int playerId) const;
    std::shared_ptr<RobotDisplay> robotDisplay(int playerId) const;
    std::shared_ptr<FrenzyMeter> frenzyMeter() const;
    rivetfall::game::meters::FrenzyMeterModel* frenzyModel() const;
    const std::vector<std::shared_ptr<PowerUpMeter>>& powerUpMeters() const;
    std::vector<rivetfall::game::meters::PowerUpMeterModel*> powerUpModels() const;
    /// The above-board or below-board effect layer.
    std::shared_ptr<tindrel::ui::SpriteBase> getEffectsLayer(bool aboveBoard) const;

    /// Shows the count in the bot-bucks counter; -1 shows the run's bot bucks earned.
    void updateBotBucksDisplay(int count = -1);
    /// The player abandons the mission: it is lost and the player saved at once.
    void quitMission() override;

    void addFullScreenEffect(const std::string& effectLayout, bool aboveBoard);
    bool hasActiveFullScreenEffect(const std::string& effectLayout, bool aboveBoard) const;
    void removeFullScreenEffect(const std::string& effectLayout, bool aboveBoard);
    void shakeScreenBig();
    void shakeScreenSmall();
    /// Intensity in pixels, duration in seconds; replaces a running shake.
    void shakeScreen(double intensity, double duration);
    /// A text effect layout at the stage's centre; `done` when it has run out.
    void createTextEffect(const std::string& layout, std::function<void()> done = {});
    /// A particle system "particles/<name>.pex" at a point of the screen for the seconds.
    void playParticleSystem(const std::string& name, const platform::display::Point& position, double duration = 1);

    /// A layout centred on the stage that stays until the screen goes.
    std::shared_ptr<platform::display::DisplayObject> showSprite(const std::string& layout);
    /// The board of the run's current step (the first board of the screen: `initialLoad`).
    void setupGameBoard(bool initialLoad);
    void updateScoreDisplay();

    // What the screen's presenter shows of the controller's decisions.
    /// The countdown's image for the step (3, 2, 1; 0 "fight") scales in over the seconds, the
    /// last one fading out after; its sound plays.
    void showCountdownImage(int step, bool last, double seconds);
    void fadeBoard(bool in);
    /// The finishing blow's overlays, music and input block along its timeline.
    void startFinishingBlowEffects(const std::shared_ptr<const rivetfall::game::board::TileCombo>& combo);
    /// A bomb flies from the board to the target's robot, blinks and explodes.
    void launchBombSprite(int targetId, int indexInTurn);
    void showBonusStatsForHit(int score, int coins);
    void showFightEndEffects(bool playerWon, bool outOfMoves);
    void showBonusRoundEffects();
    /// What the screen does 2 s after a won fight before the next opponent comes.
    void prepareNextOpponent();
    void showLowHealthWarning(bool shown);
    /// Swaps the mission summary onto the menu layer for the status (won, lost, break point) and
    /// the run's record (none at a break point); `continued` when the player goes on from it.
    void showSummary(int status, const rivetfall::data::MissionCompleteInfo* record, std::function<void()> continued);
    /// The summary's Continue after a lost fight or a won mission: `continued`, then the menus;
    /// the mission, step and status given ask for nothing more yet.
    void showGameOver(const std::vector<platform::runtime::Value>& missionStepStatus,
                      const std::function<void()>& continued);
    /// The summary's Continue at a break point: the stats button back, the summary popped, then
    /// `continued` brings the countdown and the next opponent.
    void continueFromSummary(const std::function<void()>& continued);
    /// The equipment that became usable by the robot's type during the mission and has an attach
    /// point the player unlocked, in store order: each gets a new-equipment dialog on the game's
    /// equipment queue, which the world map runs when it comes up.
    std::vector<std::shared_ptr<rivetfall::data::BotEquipmentData>> newlyUnlockedEquipment() const;
    void queueUnlockedEquipmentDialogs();
    void setStatsButtonVisible(bool visible);
    /// The summary is shown and waits for the player to go on.
    bool summaryOpen() const;
    /// Who answers the extra-moves offer instead of the player's dialog (a tool's bot); none:
    /// the dialog. The handler calls exactly one of the two answers.
    using OfferHandler = std::function<void(std::function<void(int extraMoves)> accept, std::function<void()> decline)>;
    void setExtraMovesOfferHandler(OfferHandler handler);
    void setBotBucksCounting(bool counting);

    // IBattleScreen
    void highlightTilesByType(bool highlight, const std::vector<int>& tileTypes) override;
    void convertTiles(int fromType, int toType) override;
    void setBattlePaused(bool paused) override;
    void setEnemyAgentOverrideActive(bool active) override;

  private:
    static void onRobotReady(const std::weak_ptr<GameScreen>& screen, int playerId);
    void buildFight();
    void recordUnlockedEquipmentAtStart();
    void bindBattleRobot(int playerId);
    void showOpponent(const std::shared_ptr<rivetfall::game::robot::GameRobot>& enemy);
    void listenToBus(bool on);
    void onBotBucksCollected(platform::display::Event& event);
    void onScoreChanged(platform::display::Event& event);
    void onHealthChanged(platform::display::Event& event);
    void onShakeBig(platform::display::Event& event);
    void onFeedbackChanged(const rivetfall::game::fight::FightEvent& event);
    void onFrenzyActivated(platform::display::Event& event);
    void onFrenzyDeactivated(platform::display::Event& event);
    void onViewStatsPressed(platform::display::Event& event);
    void deactivateFrenzy();
    void clearFrenzyEffects();
    void notifyMissionEnded(bool won);
    void goToMenus();
    /// A tween's or delayed call's callback held by the screen: it does nothing once the screen
    /// has gone.
    template <class F> platform::runtime::Function later(std::string key, F&& call)
    {
        return platform::runtime::Function::keyed(this, std::move(key), std::forward<F>(call));
    }

    struct Fight;
    std::unique_ptr<Fight> _fight;
};

} // namespace rivetfall::ui::screen::game
