#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data::player {
class RobotInfo;
}

namespace rivetfall::game::robot {
class GameRobot;
}

namespace rivetfall::ui::screen::robot {
class BattleRobot;
}

namespace tindrel::ui::widget {
class TextField;
}

namespace rivetfall::ui::widget {
class HealthMeter;
class ShieldMeter;
} // namespace rivetfall::ui::widget

namespace rivetfall::ui::screen::game {

class MoveCounter;
class PowerUpMeter;

// The slot's bars are widgets of the game's widget folder; the battle names them from here.
using widget::HealthMeter;
using widget::ShieldMeter;

/// One robot slot of the battle screen ("robotDisplay_0" for the player, "robotDisplay_1" for
/// the enemy). The fight's rules make the battle robot (the player's once, each opponent anew);
/// the slot makes its view, the battle robot on the screen, puts it in "robotContainer" and lets
/// the rules' robot tell it what happens. It binds the bars and power-up meters the screen hands
/// it to that robot, shows the enemy's name plate ("nameplate" with "nameText" and "titleText")
/// and armour rating ("armourRating" with "text"), registers its speech bubble ("speechBubble")
/// for the tutorials under "robotSpeechBubble_p" and the player id + 1, offers the screen the
/// points where effects land, and plays the death and win effects at the end of a fight. An
/// optional "moveCounter" (the enemy's wait) lives in the slot's layout and works on its own.
///
/// Ownership: the slot owns its children, the robot's view among them; it shares the rules'
/// robot and record with the fight and does not own the bars and meters (the screen's layout
/// does). It listens on the global bus from init until dispose.
class RobotDisplay : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static inline const std::string SPEECH_BUBBLE_SCOPE_KEY = "robotSpeechBubble_p";
    static inline const std::string ARMOUR_TEXT = "HUD_ARMOUR_RATING";
    static inline const std::string TITLE_TEXT = "GAME_SCREEN_ROBOT_TITLE";
    static constexpr double KO_SCALE = 0.7;
    static constexpr double KO_FADE_SECONDS = 0.5;

    using ReadyCallback = std::function<void(int playerId)>;

    RobotDisplay();
    ~RobotDisplay() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::RobotDisplay"; }

    /// Reads the six points ("shieldPosition", "actionEffectTarget", "powerUpCollectTarget",
    /// "bombTarget", "healthTextTarget", "koOrigin"; (0, 0) when absent), then the base keys.
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Finds the children (the robot container not touchable) and listens for
    /// "GAME_OVER_ANIM_ROBOT_LEVEL_UPDATED".
    void init() override;
    void dispose() override;

    /// Shows the rules' robot of the player: makes its view from the record and sets it as the
    /// robot's view (`ready` with the player id once the view's puppet is ready), binds the bars
    /// ("right" for the player, "left" for the enemy) and the power-up meters (meter i active
    /// when i < ownedPowerUpSlots), shows or hides the name plate and armour rating, and
    /// registers the speech bubble.
    void setupPlayer(int playerId, std::shared_ptr<rivetfall::game::robot::GameRobot> fightRobot,
                     std::shared_ptr<rivetfall::data::player::RobotInfo> info, std::shared_ptr<HealthMeter> healthMeter,
                     std::shared_ptr<ShieldMeter> shieldMeter, std::vector<std::shared_ptr<PowerUpMeter>> powerUpMeters,
                     int ownedPowerUpSlots, ReadyCallback ready);
    /// Takes the robot's view away and disposes it; the slot shows no robot until the next set-up.
    void clear();
    /// The title at the record's level, and the bars back in line with the robot.
    void updateDisplay();
    /// The title ("GAME_SCREEN_ROBOT_TITLE") at the given level.
    void updateNameDisplayWithLevel(int level);
    /// The defeated robot: shield off, agent off, the animation (force-completed) and the effect
    /// layout at "koOrigin" at 0.7 scale fading in over 0.5 s, its "kelvoImage" shown when the
    /// winner is in kelvo mode.
    void doDeathEffect(const std::optional<std::string>& effectLayout, const std::optional<std::string>& animation,
                       bool winnerKelvo = false);
    /// The winner: shield off, its win animation, agent off.
    void doWinEffect();
    /// Charges every power-up meter of the slot.
    void addToPowerUpMeters(double amount);

    int playerId() const { return _playerId; }
    const std::shared_ptr<rivetfall::game::robot::GameRobot>& robot() const { return _robot; }
    const std::shared_ptr<robot::BattleRobot>& battleRobot() const { return _battleRobot; }
    const std::shared_ptr<HealthMeter>& healthMeter() const { return _healthMeter; }
    const std::shared_ptr<ShieldMeter>& shieldMeter() const { return _shieldMeter; }
    const std::vector<std::shared_ptr<PowerUpMeter>>& powerUpMeters() const { return _powerUpMeters; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& robotContainer() const { return _robotContainer; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& nameplate() const { return _nameplate; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& armourRating() const { return _armourRating; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& speechBubble() const { return _speechBubble; }
    /// The enemy's wait counter of the slot's layout, or null.
    const std::shared_ptr<MoveCounter>& moveCounter() const { return _moveCounter; }
    /// The tutorial scope key the last set-up registered, if any.
    const std::optional<std::string>& scopeKey() const { return _scopeKey; }

    /// The layout points, in the slot's space.
    const Point& shieldPosition() const { return _shieldPosition; }
    const Point& actionEffectTarget() const { return _actionEffectTarget; }
    const Point& powerUpCollectTarget() const { return _powerUpCollectTarget; }
    const Point& bombTarget() const { return _bombTarget; }
    const Point& healthTextTarget() const { return _healthTextTarget; }
    const Point& koOrigin() const { return _koOrigin; }
    /// A point of the slot's space on the stage.
    Point stagePoint(const Point& local) const { return localToGlobal(local); }

  private:
    void onLevelUpdated(platform::display::Event& event);
    void showNameplate();
    void unregisterScopeKey();
    void dropView();

    int _playerId = -1;
    Point _shieldPosition;
    Point _actionEffectTarget;
    Point _powerUpCollectTarget;
    Point _bombTarget;
    Point _healthTextTarget;
    Point _koOrigin;
    std::shared_ptr<rivetfall::game::robot::GameRobot> _robot;
    std::shared_ptr<rivetfall::data::player::RobotInfo> _info;
    std::shared_ptr<robot::BattleRobot> _battleRobot;
    std::shared_ptr<HealthMeter> _healthMeter;
    std::shared_ptr<ShieldMeter> _shieldMeter;
    std::vector<std::shared_ptr<PowerUpMeter>> _powerUpMeters;
    std::shared_ptr<tindrel::ui::SpriteBase> _robotContainer;
    std::shared_ptr<tindrel::ui::SpriteBase> _speechBubble;
    std::shared_ptr<tindrel::ui::SpriteBase> _nameplate;
    std::shared_ptr<tindrel::ui::widget::TextField> _nameText;
    std::shared_ptr<tindrel::ui::widget::TextField> _titleText;
    std::shared_ptr<tindrel::ui::SpriteBase> _armourRating;
    std::shared_ptr<tindrel::ui::widget::TextField> _armourText;
    std::shared_ptr<MoveCounter> _moveCounter;
    std::optional<std::string> _scopeKey;
    bool _listening = false;
};

} // namespace rivetfall::ui::screen::game
