/*
 * Turns what happens in a fight into what one robot shows and plays: animations, sounds, shield
 * sprites, particles, flying numbers and the kelvo sequence. create() starts the loading,
 * onPuppetReady() sets up the arrival, and the attack methods then arm a landing callback that
 * "contact", the animation's end or the next playAnimation() fires. Static helpers choose the
 * names of animations, frames and texts, and the instance methods play them. Longer effects are
 * tweens and delayed calls that end after the starting method has returned. Blocked input, kelvo
 * mode and flying numbers are therefore kept in members, which dispose() reads to release what is
 * still held.
 */
#include "rivetfall/ui/screen/robot/BattleRobot.hpp"

#include <cmath>
#include <cstdio>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/ui/FeedbackManager.hpp"
#include "rivetfall/ui/widget/EffectSprite.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/AnimatedSprite.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::screen::robot {

using platform::display::Event;
using platform::display::EventListener;
using platform::display::Point;
using platform::display::Transitions;
using platform::display::Tween;
using platform::runtime::Function;
using platform::runtime::Value;
using tindrel::ui::widget::AnimatedSprite;

namespace {

const char* const SFX = "GROUP_SFX";

// Replaces the first match only; text without the placeholder comes back unchanged, so showHit()
// can run it on every particle name.
std::string replaceFirst(std::string text, const std::string& from, const std::string& to)
{
    if (const auto at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Loading starts only after make_shared() has returned, because shared_from_this(), which the
// attack and slide methods rely on, does not work inside a constructor.
std::shared_ptr<BattleRobot> BattleRobot::create(int playerId, std::shared_ptr<data::player::RobotInfo> info,
                                                 ReadyCallback ready)
{
    auto robot = std::make_shared<BattleRobot>(playerId, std::move(info), std::move(ready));
    robot->startLoading();
    return robot;
}

BattleRobot::BattleRobot(int playerId, std::shared_ptr<data::player::RobotInfo> info, ReadyCallback ready)
    : Robot(std::move(info), std::move(ready)), _playerId(playerId)
{
}

BattleRobot::~BattleRobot() = default;

std::string BattleRobot::elementName(int element)
{
    const std::string name = data::RobotData::getNameForElement(element);
    // An element without a name counts as "neutral", so names built from this never have an empty
    // part.
    return name.empty() ? "neutral" : name;
}

// A combo wins over everything else and returns at once with its own animation and sound. For a
// chain, big needs a strength strictly above the threshold, or kelvo mode: with a threshold of 50,
// a physical chain of 50 gives "physical_little" and one of 51 "physical_big".
AttackAnimation BattleRobot::attackAnimationFor(int tileType, const std::string& comboAnimation,
                                                const std::string& comboSound, bool hasCombo, double strength,
                                                bool kelvo, int element, double superThreshold)
{
    AttackAnimation attack;
    if (hasCombo) {
        attack.animation = comboAnimation;
        attack.windupSound = comboSound;
        return attack;
    }
    std::string stem;
    if (tileType == 0) {
        stem = "physical_";
        attack.voice = "sfx_botfight_attack_punchbig";
    } else {
        // Every tile type but 0 takes this branch; the element then picks the stem, such as
        // "fire_".
        stem = elementName(element) + "_";
        attack.windupSound = "windup_elemental_attack";
        attack.voice = "sfx_botfight_attack_elemental";
    }
    const bool big = strength > superThreshold || kelvo;
    attack.animation = stem + (big ? "big" : "little");
    // An elemental wind-up is already set, so there the size changes only the animation. A
    // physical attack gets its wind-up by size here.
    if (attack.windupSound.empty())
        attack.windupSound = big ? "windup_big_attack" : "windup_small_attack";
    return attack;
}

std::string BattleRobot::hitText(double delta)
{
    // Truncation drops the fraction on both sides of zero: 7.9 gives "+7", -12.7 gives "-12", and
    // 0.4 or -0.4 a plain "0". Negative numbers bring their sign from to_string().
    const auto whole = static_cast<long long>(std::trunc(delta));
    return whole > 0 ? "+" + std::to_string(whole) : std::to_string(whole);
}

// An empty result means there is nothing to draw, and setShieldFrames() and launchReflection()
// both stop on it. Types other than 0, 1 and 2 end there, among them the initial -1, as does
// "reflect" for type 0.
std::string BattleRobot::shieldFrames(const std::string& stage, int shieldType, int element)
{
    std::string stem;
    if (shieldType == 0)
        stem = stage == "reflect" ? "" : "basicShield_" + stage;
    else if (shieldType == 1)
        stem = "physicalShield_" + stage;
    else if (shieldType == 2) {
        // Type 2 has two stems that are easy to confuse: "elementShield_" for hit and reflect,
        // "elementalShield_" for open and loop. A neutral robot takes the basic frames for open,
        // loop and hit, but keeps "elementShield_reflect".
        if (stage == "hit" || stage == "reflect")
            stem = "elementShield_" + stage;
        else
            stem = (element == data::RobotData::ELEMENT_NEUTRAL ? "basicShield_" : "elementalShield_") + stage;
        if (stage == "hit" && element == data::RobotData::ELEMENT_NEUTRAL)
            stem = "basicShield_hit";
    }
    return stem.empty() ? stem : stem + "_0001";
}

Point BattleRobot::shieldPoint() const
{
    // The robot's own space is not mirrored, only its puppet and sprites are, so a position that
    // depends on the side has its sign turned by hand.
    return Point{_playerId == 0 ? 10.0 : -10.0, -150.0};
}

void BattleRobot::onPuppetReady()
{
    showPuppet();
    // The mirroring sits on the puppet's scale, which leaves the robot's own scale free for kelvo
    // mode to grow and shrink alike on both sides.
    _puppet->setScaleX(_playerId == 1 ? -PUPPET_SCALE : PUPPET_SCALE);
    _puppet->setScaleY(PUPPET_SCALE);
    _puppet->play(ROBOT_ANIMATION_ARRIVE);
    _puppet->queue(ROBOT_ANIMATION_IDLE);
    // Only the first marker of the arrival counts: "shake_big" there shakes the screen.
    _puppet->addEventListener(tindrel::events::Events::PUPPET_MARKER,
                              EventListener::keyed(this, "arrival", [this](Event& event) {
                                  if (_arrivalMarkerSeen)
                                      return;
                                  // Set before the name is looked at, so a first marker with
                                  // another name uses up the chance too, and a later "shake_big"
                                  // is ignored.
                                  _arrivalMarkerSeen = true;
                                  const Value* name = event.data().find("name");
                                  if (name && name->isString() && name->asString() == "shake_big")
                                      tindrel::events::GlobalEventBus::dispatchEventWith(FX_SHAKE_BIG);
                              }));
    finishReady();
}

// With playerOnly set, only player 0 is heard. The bare name becomes a path: "shield_broken" turns
// into "sounds/shield_broken.mp3".
void BattleRobot::sound(const std::string& name, bool playerOnly)
{
    if (name.empty() || (playerOnly && _playerId != 0))
        return;
    playSound("sounds/" + name + ".mp3");
}

void BattleRobot::playSound(const std::string& path)
{
    // Without an AudioManager instance the robot stays silent, so callers need no check of their
    // own.
    if (tindrel::core::AudioManager::hasInstance())
        tindrel::core::AudioManager::instance().playSound(SFX, path);
}

void BattleRobot::playAnimation(const std::string& name, bool forceComplete)
{
    // A hit or a new animation lands an attack still on its way.
    doAnimationCallback();
    Robot::playAnimation(name, {}, forceComplete);
}

void BattleRobot::queueAnimation(const std::string& name)
{
    Robot::queueAnimation(name);
}

void BattleRobot::playIdleAnim()
{
    // Asking again while idle is the current animation does nothing, so it is not restarted from
    // its beginning.
    if (!_puppet || _puppet->currentAnimation() != ROBOT_ANIMATION_IDLE)
        Robot::playAnimation(ROBOT_ANIMATION_IDLE);
}

void BattleRobot::playWindUpAnim()
{
    // Repeated calls during the wind-up neither restart it nor repeat its sound.
    if (_puppet && _puppet->currentAnimation() == ROBOT_ANIMATION_WINDUP_BIG_ATTACK)
        return;
    Robot::playAnimation(ROBOT_ANIMATION_WINDUP_BIG_ATTACK, {}, true);
    sound("sfx_botfight_attack_windup", true);
}

// An attack still pending lands first, before its callback is replaced. The new callback is armed
// through onStart, when this animation begins, and waits for "contact". onComplete fires it for an
// animation that ended without that marker, so the hit is not lost.
void BattleRobot::playAttackAnim(int selectionType, bool hasCombo, const std::string& comboAnimation,
                                 const std::string& comboSound, double strength, std::function<void()> onAttackLanded)
{
    doAnimationCallback();
    const AttackAnimation attack = attackAnimationFor(selectionType, comboAnimation, comboSound, hasCombo, strength,
                                                      _kelvo, element(), _superThreshold);
    // The completion holds the robot weakly, so a pending animation does not keep it alive.
    const std::weak_ptr<BattleRobot> weak = std::static_pointer_cast<BattleRobot>(shared_from_this());
    const auto arm = setCallbackOnStart("contact", [landed = std::move(onAttackLanded)](const std::vector<Value>&) {
        if (landed)
            landed();
    });
    Robot::playAnimation(attack.animation, {.onStart = arm, .onComplete = [weak] {
                                                if (const auto self = weak.lock())
                                                    self->doAnimationCallback();
                                            }});
    Robot::queueAnimation(ROBOT_ANIMATION_IDLE);
    // A combo may bring a full path, recognised by its slash and played as it is, while a bare
    // name is wrapped as in sound(). The wind-up is heard for both sides, the voice below for
    // player 0 only.
    if (!attack.windupSound.empty())
        playSound(attack.windupSound.find('/') == std::string::npos ? "sounds/" + attack.windupSound + ".mp3"
                                                                    : attack.windupSound);
    sound(attack.voice, true);
}

// Follows the landing rules of playAttackAnim(), but with one fixed animation and wind-up sound,
// whatever the strength, element or kelvo mode.
void BattleRobot::playSpecialAttackAnim(std::function<void()> onAttackLanded)
{
    doAnimationCallback();
    const std::weak_ptr<BattleRobot> weak = std::static_pointer_cast<BattleRobot>(shared_from_this());
    const auto arm = setCallbackOnStart("contact", [landed = std::move(onAttackLanded)](const std::vector<Value>&) {
        if (landed)
            landed();
    });
    Robot::playAnimation(ROBOT_ANIMATION_ELEMENTAL_CHARGED, {.onStart = arm, .onComplete = [weak] {
                                                                 if (const auto self = weak.lock())
                                                                     self->doAnimationCallback();
                                                             }});
    Robot::queueAnimation(ROBOT_ANIMATION_IDLE);
    sound("windup_big_attack", false);
}

void BattleRobot::playWinAnim()
{
    Robot::playAnimation(ROBOT_ANIMATION_VICTORY);
    Robot::queueAnimation(ROBOT_ANIMATION_IDLE_NEUTRAL);
    sound("sfx_botfight_fistpump", true);
}

void BattleRobot::playCenteringAnim(double seconds, std::function<void()> done)
{
    const auto* stage = this->stage();
    // For a robot at x 0 and scale 1 in an unscaled slot, its own space and the slot's agree: with
    // the slot at stage x 200 and a stage 960 wide, the target is 480 - 200 = 280. Off the stage
    // the target is the present x, so the tween moves nothing but still takes its time before
    // done.
    const double targetX = stage ? globalToLocal(Point{stage->stageWidth() / 2, 0}).x : x();
    auto slide = std::make_shared<Tween>(std::static_pointer_cast<BattleRobot>(shared_from_this()), seconds);
    slide->animate("x", targetX);
    slide->setOnComplete(Function::keyed(this, "centred", [done = std::move(done)] {
        if (done)
            done();
    }));
    addAnimatable(slide);
}

void BattleRobot::playReturnToOriginAnim(double seconds, std::function<void()> done)
{
    auto slide = std::make_shared<Tween>(std::static_pointer_cast<BattleRobot>(shared_from_this()), seconds);
    // Only the position goes back. A robot returning from the kelvo start keeps its larger scale
    // until endKelvoMode().
    slide->animate("x", 0);
    slide->animate("y", 0);
    slide->setOnComplete(Function::keyed(this, "returned", [done = std::move(done)] {
        if (done)
            done();
    }));
    addAnimatable(slide);
}

void BattleRobot::playParticleSystem(const std::string& name, Point position, double duration)
{
    auto particles = std::make_shared<tindrel::animation::particle::ParticleSystem>("particles/" + name + ".pex");
    particles->setX(position.x);
    particles->setY(position.y);
    addChild(particles);
    particles->start(duration);
}

void BattleRobot::setShieldFrames(const std::string& frames, bool toLoopAfter)
{
    // Stops before touching anything, so a stage without frames leaves the shown image as it was.
    if (frames.empty())
        return;
    if (!_shieldImage) {
        _shieldImage = std::make_shared<AnimatedSprite>();
        _shieldImage->setScaleX(_playerId == 1 ? -2 : 2);
        _shieldImage->setScaleY(2);
        addChild(_shieldImage);
    }
    // A completion left over from "open" would otherwise switch the new frames to "loop" when they
    // end.
    _shieldImage->setOnCompleteCallback({});
    _shieldImage->setImage(FX_ATLAS + frames);
    _shieldImage->setFps(static_cast<int>(SHIELD_FPS));
    // Centred on the shield point whatever the frame size.
    _shieldImage->setPivotX(_shieldImage->width() / std::abs(_shieldImage->scaleX()) / 2);
    // The size includes the scale, which is divided out to reach the frame's own units: 120 high
    // at scale 2 gives 60, and a pivot of 30. Only scaleX needs abs(), being negative for player
    // 1.
    _shieldImage->setPivotY(_shieldImage->height() / _shieldImage->scaleY() / 2);
    const Point at = shieldPoint();
    _shieldImage->setX(at.x);
    _shieldImage->setY(at.y);
    if (toLoopAfter) {
        // The type is copied, so the loop matches the shield that opened, while element() is read
        // when the opening ends. Passing false there gives the loop no completion of its own,
        // which ends the chain.
        const int type = _shieldType;
        _shieldImage->setOnCompleteCallback(
            AnimatedSprite::CompleteCallback::keyed(this, "opened", [this, type](const Value&) {
                setShieldFrames(shieldFrames("loop", type, element()), false);
            }));
    }
    _shieldImage->play();
}

void BattleRobot::showShieldImage(ShieldImage stage, int shieldType)
{
    // Stored for every stage, because launchReflection() gets no shield type and reads this one.
    _shieldType = shieldType;
    switch (stage) {
    case ShieldImage::None:
        if (_shieldImage) {
            _shieldImage->removeFromParent(true);
            _shieldImage.reset();
        }
        break;
    case ShieldImage::Open:
        // Opening starts from a new sprite, whereas Loop and Hit reuse the one on show.
        if (_shieldImage) {
            _shieldImage->removeFromParent(true);
            _shieldImage.reset();
        }
        setShieldFrames(shieldFrames("open", shieldType, element()), true);
        sound("Shield_create", false);
        break;
    case ShieldImage::Loop:
        setShieldFrames(shieldFrames("loop", shieldType, element()), false);
        break;
    case ShieldImage::Hit:
        // The hit frames get no completion, so going back to the loop or removing the image takes
        // another call.
        setShieldFrames(shieldFrames("hit", shieldType, element()), false);
        sound("shield_broken", false);
        break;
    }
}

// The reflect type is ignored: the stored shield type and the element choose the frames. The
// amount only decides whether anything flies, and zero or less does not.
void BattleRobot::launchReflection(double amount, int, double flightSeconds)
{
    const std::string frames = shieldFrames("reflect", _shieldType, element());
    if (frames.empty() || amount <= 0)
        return;
    auto projectile = std::make_shared<AnimatedSprite>();
    projectile->setImage(FX_ATLAS + frames);
    projectile->setFps(static_cast<int>(SHIELD_FPS));
    projectile->setScaleX(_playerId == 1 ? -2 : 2);
    projectile->setScaleY(2);
    // Half of the unscaled frame: the scale of 2 and the half together make 4, so 120 on the
    // screen gives a pivot of 30.
    projectile->setPivotX(projectile->width() / 4);
    projectile->setPivotY(projectile->height() / 4);
    const Point at = shieldPoint();
    const double side = _playerId == 1 ? -1 : 1;
    // Player 0's shot flies from x 10 + 75 = 85 to 865, player 1's from -85 to -865, both at y
    // -50.
    projectile->setX(at.x + side * 75);
    projectile->setY(at.y + 100);
    addChild(projectile);
    projectile->play();
    auto flight = std::make_shared<Tween>(projectile, flightSeconds);
    flight->animate("x", projectile->x() + side * REFLECT_DISTANCE);
    const std::weak_ptr<AnimatedSprite> weak = projectile;
    flight->setOnComplete(Function::keyed(this, "reflected", [weak] {
        if (const auto shot = weak.lock())
            shot->removeFromParent(true);
    }));
    addAnimatable(flight);
}

std::shared_ptr<platform::display::DisplayObject> BattleRobot::hitTextField(double delta)
{
    // A change of 0 takes the damage look, as only a positive one counts as healing.
    const std::string& layout = delta > 0 ? HEAL_TEXT_EFFECT : DAMAGE_TEXT_EFFECT;
    if (tindrel::data::StaticDataManager::instance().hasStaticData(
            tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>(), layout)) {
        // A layout whose root is not a TextField falls through to the plain text below.
        if (auto field = std::dynamic_pointer_cast<tindrel::ui::widget::TextField>(
                tindrel::core::LayoutManager::instance().createLayout(layout))) {
            field->setText(hitText(delta));
            field->setPivotX(field->width() / 2);
            field->setPivotY(field->height() / 2);
            return field;
        }
    }
    // Without the layouts (a robot shown outside the game) the number keeps the same look.
    auto text = std::make_shared<platform::display::TextField>(160, 60, hitText(delta), "DejaVu Sans Bold Outline 24",
                                                               platform::display::BitmapFont::NATIVE_SIZE,
                                                               delta > 0 ? 0x7CF29A : 0xFF5A5F);
    // The middle of the 160 by 60 box, to match the centred layout version. The starting height is
    // set here because no layout supplies one.
    text->setPivotX(80);
    text->setPivotY(30);
    text->setY(-200);
    return text;
}

// A combo overrides the tile type for the particles; without one, types other than 0 and 1 give
// none. The element in the names is the sender's, not this robot's.
void BattleRobot::showHit(double delta, int tileType, const game::board::TileCombo* combo, int senderElement, bool big)
{
    const std::string elementText = elementName(senderElement);
    const std::string size = big ? "big" : "small";
    if (combo) {
        for (const auto& name : combo->hitParticleSystemNames())
            playParticleSystem(replaceFirst(replaceFirst(name, "<element>", elementText), "<size>", size),
                               Point{-20, -100});
    } else if (tileType == 0) {
        playParticleSystem("hit_sparks_" + size, Point{-20, -150});
    } else if (tileType == 1) {
        playParticleSystem("hit_" + elementText + "_" + size, Point{-20, -150});
    }
    // The flying number: sideways to the health text point, a hop at the end, then a fade.
    const auto text = hitTextField(delta);
    addChild(text);
    // Counted until the fade's completion takes it off again, so dispose() can tell whether a
    // number is still in the air.
    ++_flyingTexts;
    if (_feedback)
        _feedback->activate(FeedbackManager::DAMAGE);
    const Point end{_playerId == 0 ? 60.0 : -60.0, -250.0};
    // Two chains move the same text side by side, one for x and the fade, one for y. This one
    // lasts 0.75 + 0.4 + 0.5 = 1.65 seconds, with the number at rest and fully visible during the
    // 0.4.
    auto across = std::make_shared<Tween>(text, 0.75);
    across->animate("x", end.x);
    auto fade = std::make_shared<Tween>(text, 0.5);
    fade->setDelay(0.4);
    fade->fadeTo(0);
    const std::weak_ptr<platform::display::DisplayObject> weakText = text;
    fade->setOnComplete(Function::keyed(this, "hitTextFaded", [this, weakText] {
        if (const auto t = weakText.lock())
            t->removeFromParent(true);
        --_flyingTexts;
        if (_feedback)
            _feedback->deactivate(FeedbackManager::DAMAGE);
    }));
    across->setNextTween(fade);
    // Climb, hop and landing take 0.55 + 0.1 + 0.1 = 0.75 seconds, ending together with the
    // sideways move.
    auto up = std::make_shared<Tween>(text, 0.55, Transitions::EASE_IN_BACK);
    up->animate("y", end.y);
    // Three quarters of the way up: from -200 to -250 this is -237.5, so the number drops back by
    // 12.5 before it lands on the end height. It is worked out now, because y changes once the
    // tween runs.
    const double midY = text->y() + 0.75 * (end.y - text->y());
    auto hop = std::make_shared<Tween>(text, 0.1, Transitions::EASE_OUT);
    hop->animate("y", midY);
    auto land = std::make_shared<Tween>(text, 0.1, Transitions::EASE_IN);
    land->animate("y", end.y);
    hop->setNextTween(land);
    up->setNextTween(hop);
    // Only the head of each chain is added; setNextTween() brings in the rest.
    addAnimatable(across);
    addAnimatable(up);

    // Type 1 is tested first, so a combo holding types 1 and 3 plays the element's sound, such as
    // "element_fire_hit_big".
    if (tileType == 1 || (combo && combo->containsType(1)))
        sound("element_" + elementText + "_hit_" + size, false);
    else if (combo && combo->containsType(3))
        sound("electric_big_hit", false);
    else
        sound(big ? "windup_big_punch" : "windup_small_punch", false);
}

void BattleRobot::startKelvoMode(double kelvoScale)
{
    // Set at once, so an attack chosen during the opening sequence already counts as big.
    _kelvo = true;
    if (_feedback)
        _feedback->activate(FeedbackManager::FRENZY);
    _inputBlocked = true;
    if (_inputBlock)
        _inputBlock(true, true);
    // Counted from the start, the slide ends at 0.66 seconds, the growth runs from 0.86 to 1.31
    // and the text appears at 0.99.
    playCenteringAnim(KELVO_CENTRING_TIME, [this, kelvoScale] {
        if (disposed())
            return;
        delayCall(0.33, Function::keyed(this, "kelvoText", [this] { showKelvoText(); }));
        auto grow = std::make_shared<Tween>(std::static_pointer_cast<BattleRobot>(shared_from_this()), 0.45);
        grow->setDelay(0.2);
        grow->animate("scaleX", kelvoScale);
        grow->animate("scaleY", kelvoScale);
        addAnimatable(grow);
    });
    // Runs on its own clock, not after the slide: "shield" is queued at 0.5 seconds, while the
    // robot is still moving. Its completion drives the rest: the _kelvoShown callback, a pause of
    // 0.25, the return of 0.5, then the input and the event.
    delayCall(0.5, Function::keyed(this, "kelvoShield", [this] {
                  if (disposed())
                      return;
                  Robot::queueAnimation(ROBOT_ANIMATION_SHIELD, {.onComplete = [this] {
                                            if (disposed())
                                                return;
                                            if (_kelvoShown)
                                                _kelvoShown();
                                            delayCall(0.25, Function::keyed(this, "kelvoReturn", [this] {
                                                          playReturnToOriginAnim(KELVO_RETURN_TIME, [this] {
                                                              // Input is freed before the event goes out, so its
                                                              // listeners find the board already open.
                                                              releaseInput();
                                                              tindrel::events::GlobalEventBus::dispatchEventWith(
                                                                  rivetfall::events::RivetfallEvents::FRENZY_ACTIVATED);
                                                          });
                                                      }));
                                        }});
                  Robot::queueAnimation(ROBOT_ANIMATION_IDLE);
              }));
}

void BattleRobot::showKelvoText()
{
    // The effect is placed in the parent's space and activated there, not on the robot. If the
    // parent is no SpriteBase, the layout is missing or its root is no EffectSprite, the mode goes
    // on without the text.
    auto* parent = dynamic_cast<tindrel::ui::SpriteBase*>(this->parent());
    if (!parent || !tindrel::data::StaticDataManager::instance().hasStaticData(
                       tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>(), KELVO_TEXT_EFFECT))
        return;
    auto effect = std::dynamic_pointer_cast<rivetfall::ui::widget::EffectSprite>(
        tindrel::core::LayoutManager::instance().createLayout(KELVO_TEXT_EFFECT));
    if (!effect)
        return;
    const auto* stage = this->stage();
    const Point centre =
        stage ? parent->globalToLocal(Point{stage->stageWidth() / 2, stage->stageHeight() / 2}) : Point{0, 0};
    effect->setPivotX(effect->width() / 2);
    effect->setPivotY(effect->height() / 2);
    effect->setX(centre.x);
    effect->setY(centre.y);
    effect->activate(*parent);
}

void BattleRobot::releaseInput()
{
    // Both the end of the return and dispose() come here, and the flag lets only the first
    // through. It is cleared before the callback, so a call made from inside that callback does
    // nothing.
    if (!_inputBlocked)
        return;
    _inputBlocked = false;
    if (_inputBlock)
        _inputBlock(false, false);
}

void BattleRobot::endKelvoMode()
{
    // Outside kelvo mode nothing happens, so "FRENZY" is not taken off twice. Position and input
    // are left alone; only the scale goes back.
    if (!_kelvo)
        return;
    _kelvo = false;
    if (_feedback)
        _feedback->deactivate(FeedbackManager::FRENZY);
    auto shrink = std::make_shared<Tween>(std::static_pointer_cast<BattleRobot>(shared_from_this()), 0.75);
    shrink->animate("scaleX", 1);
    shrink->animate("scaleY", 1);
    addAnimatable(shrink);
}

// _inputBlock and _feedback may still be called from here, so whatever they reach has to live
// until the robot is disposed.
void BattleRobot::dispose()
{
    if (disposed())
        return;
    // A kelvo start whose "shield" never ends would leave the board blocked for ever, and a number
    // or a kelvo mode that never ends would hold the fight's feedback on.
    releaseInput();
    if (_feedback && _flyingTexts > 0)
        _feedback->deactivate(FeedbackManager::DAMAGE);
    if (_feedback && _kelvo)
        _feedback->deactivate(FeedbackManager::FRENZY);
    _flyingTexts = 0;
    _shieldImage.reset();
    Robot::dispose();
}

} // namespace rivetfall::ui::screen::robot
