#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Point.hpp"
#include "rivetfall/game/robot/IRobotView.hpp"
#include "rivetfall/ui/screen/robot/Robot.hpp"

namespace tindrel::ui::widget {
class AnimatedSprite;
}

namespace rivetfall::ui {
class FeedbackManager;
}

namespace rivetfall::ui::screen::robot {

/// What an attack animation is made of: the animation, the wind-up sound and the player's voice
/// (empty for none).
struct AttackAnimation {
    std::string animation;
    std::string windupSound;
    std::string voice;
    bool operator==(const AttackAnimation&) const = default;
};

/// The battle robot on the screen: the robot view of one side of a fight (player id 0 on the
/// left, 1 on the right, mirrored) that the rules' battle robot tells what happened through
/// IRobotView, and that the fight presenter asks for attacks, specials, the win and kelvo mode.
/// It arrives at half scale, plays attacks whose landing callback runs exactly once (at
/// "contact", at the animation's end, or when another animation interrupts), shows its shield
/// image and reflections, its hit particles, flying damage numbers and sounds.
///
/// Ownership: as Robot; it owns its shield image, projectiles, particles and texts (children).
/// Input blocked by a kelvo start is released when "shield" ends or, at the latest, on dispose.
class BattleRobot : public Robot, public rivetfall::game::robot::IRobotView {
  public:
    static inline const std::string FX_ATLAS = "textures/shared/fx_sheet.atf:";
    static inline const std::string FX_SHAKE_BIG = "FX_SHAKE_BIG";
    static constexpr double PUPPET_SCALE = 0.5;
    static constexpr double REFLECT_DISTANCE = 780;
    static constexpr double SHIELD_FPS = 30;
    /// Kelvo mode's start: the slide to the centre, the return after "shield", its text effect.
    static constexpr double KELVO_CENTRING_TIME = 0.66;
    static constexpr double KELVO_RETURN_TIME = 0.5;
    static inline const std::string KELVO_TEXT_EFFECT = "textEffect_frenzyActivated";
    /// The layouts of the flying numbers (a text field each, placed where the number starts).
    static inline const std::string DAMAGE_TEXT_EFFECT = "damageTextEffect";
    static inline const std::string HEAL_TEXT_EFFECT = "healTextEffect";

    /// Blocks (true, dimmed when asked) or frees the board's input.
    using InputBlock = std::function<void(bool block, bool dim)>;

    static std::shared_ptr<BattleRobot> create(int playerId, std::shared_ptr<data::player::RobotInfo> info,
                                               ReadyCallback ready = {});
    BattleRobot(int playerId, std::shared_ptr<data::player::RobotInfo> info, ReadyCallback ready);
    ~BattleRobot() override;

    int playerId() const { return _playerId; }
    /// The element's name: "neutral", "fire", "water" or "nature".
    static std::string elementName(int element);
    /// The attack of a chain (tile type 0 physical, 1 elemental) or a combo (its animation and
    /// sound, no voice): big above `superThreshold` or in kelvo mode.
    static AttackAnimation attackAnimationFor(int tileType, const std::string& comboAnimation,
                                              const std::string& comboSound, bool hasCombo, double strength, bool kelvo,
                                              int element, double superThreshold);
    /// The flying number of a health change: the whole number towards zero, with its sign.
    static std::string hitText(double delta);
    /// The frames of a shield stage ("open", "loop", "hit", "reflect") for the type and element;
    /// empty when the stage has none.
    static std::string shieldFrames(const std::string& stage, int shieldType, int element);

    void setSuperThreshold(double threshold) { _superThreshold = threshold; }
    void setInputBlock(InputBlock block) { _inputBlock = std::move(block); }
    /// The game's feedback counter: "DAMAGE" while a number flies, "FRENZY" in kelvo mode. Not
    /// owned; it must outlive the robot (null: none).
    void setFeedback(FeedbackManager* feedback) { _feedback = feedback; }
    /// Called when a kelvo start's "shield" has played: the battle screen swaps its full-screen
    /// effects ("finishFullscreenEffect" above the board for "frenzyFullscreenEffect" below).
    void setOnKelvoShown(std::function<void()> shown) { _kelvoShown = std::move(shown); }
    bool kelvoMode() const { return _kelvo; }
    /// Where the shield image sits in the robot's space.
    platform::display::Point shieldPoint() const;

    void playIdleAnim();
    void playWindUpAnim();
    /// The attack animation; `onAttackLanded` runs once.
    void playAttackAnim(int selectionType, bool hasCombo, const std::string& comboAnimation,
                        const std::string& comboSound, double strength, std::function<void()> onAttackLanded);
    void playSpecialAttackAnim(std::function<void()> onAttackLanded);
    void playWinAnim();
    /// Slides the robot's x over the seconds to the stage's horizontal centre (the stage point
    /// (half its width, 0) in the robot's own space); `done` at the end. Off the stage it stays.
    void playCenteringAnim(double seconds, std::function<void()> done = {});
    /// Slides the robot back to (0, 0), its home point in its slot.
    void playReturnToOriginAnim(double seconds, std::function<void()> done = {});
    /// A particle effect "particles/<name>.pex" at the point for the seconds, as a child.
    void playParticleSystem(const std::string& name, platform::display::Point position, double duration = 1);
    /// Kelvo mode: input blocked, centred and scaled up, its text shown; after "shield" the robot
    /// returns, input is freed and "FRENZY_ACTIVATED" sent.
    void startKelvoMode(double kelvoScale);
    void endKelvoMode();
    /// Fires the armed landing callback now (a hit or another animation interrupts an attack).
    void landPendingAttack() { doAnimationCallback(); }

    // IRobotView. The robot view's own forms stay callable beside them.
    using Robot::playAnimation;
    using Robot::queueAnimation;
    void playAnimation(const std::string& name, bool forceComplete) override;
    void queueAnimation(const std::string& name) override;
    void playSound(const std::string& path) override;
    void showShieldImage(ShieldImage stage, int shieldType) override;
    void launchReflection(double amount, int reflectType, double flightSeconds) override;
    void showHit(double delta, int tileType, const rivetfall::game::board::TileCombo* combo, int senderElement, bool big) override;

    void dispose() override;

  protected:
    void onPuppetReady() override;

  private:
    void sound(const std::string& name, bool playerOnly);
    void setShieldFrames(const std::string& frames, bool withCompletion);
    void releaseInput();
    void showKelvoText();
    /// The flying number of the change, from its layout when the content has one.
    std::shared_ptr<platform::display::DisplayObject> hitTextField(double delta);

    int _playerId;
    double _superThreshold = 0;
    bool _kelvo = false;
    bool _inputBlocked = false;
    int _shieldType = -1;
    InputBlock _inputBlock;
    FeedbackManager* _feedback = nullptr;
    int _flyingTexts = 0;
    std::function<void()> _kelvoShown;
    std::shared_ptr<tindrel::ui::widget::AnimatedSprite> _shieldImage; // a child while shown
    bool _arrivalMarkerSeen = false;
};

} // namespace rivetfall::ui::screen::robot
