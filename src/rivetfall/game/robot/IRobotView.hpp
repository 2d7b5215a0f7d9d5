#pragma once
#include <string>

namespace rivetfall::game::board {
class TileCombo;
} // namespace rivetfall::game::board

namespace rivetfall::game::robot {

/// What the screen shows of a battle robot: its puppet animations, its sounds, its shield image
/// and its hits. The battle robot tells it what happened; every hook does nothing here, so a
/// headless fight runs without one. The robot does not own its view.
class IRobotView {
  public:
    /// The stages of the shield image.
    enum class ShieldImage { None, Open, Loop, Hit };

    virtual ~IRobotView() = default;

    /// Plays the animation at once (forceComplete: once, holding the last frame).
    virtual void playAnimation(const std::string& /*name*/, bool /*forceComplete*/) {}
    virtual void queueAnimation(const std::string& /*name*/) {}
    /// A sound of the group "GROUP_SFX".
    virtual void playSound(const std::string& /*path*/) {}
    /// The shield image changes to the frames of that stage for the shield type.
    virtual void showShieldImage(ShieldImage /*stage*/, int /*shieldType*/) {}
    /// A reflected amount sets off towards the attacker for that many seconds.
    virtual void launchReflection(double /*amount*/, int /*reflectType*/, double /*flightSeconds*/) {}
    /// A change of health by damage: its particles and its flying number.
    virtual void showHit(double /*delta*/, int /*tileType*/, const board::TileCombo* /*combo*/, int /*senderElement*/,
                         bool /*big*/)
    {
    }
};

} // namespace rivetfall::game::robot
