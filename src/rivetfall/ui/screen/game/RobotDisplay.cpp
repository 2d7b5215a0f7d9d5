/*
 * Ties one fighter's rules object to what the player sees of it: the robot view, the health,
 * shield and power-up meters, the nameplate and the speech bubble. Init finds the fixed children,
 * and setupPlayer then brings in the fighter and can be called again for another one. The rules
 * robot holds a plain pointer to the view that this display owns, so dropView has to cut that link
 * before either of them is replaced. The end effects work on the same robot and view, and do
 * nothing once clear has let the robot go.
 */
#include "rivetfall/ui/screen/game/RobotDisplay.hpp"

#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/screen/game/MoveCounter.hpp"
#include "rivetfall/ui/screen/game/PowerUpMeter.hpp"
#include "rivetfall/ui/screen/robot/BattleRobot.hpp"
#include "rivetfall/ui/widget/HealthMeter.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "rivetfall/ui/widget/ShieldMeter.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::screen::game {

using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Tween;
using rivetfall::game::robot::GameRobot;
using rivetfall::tutorial::TutorialManager;
using tindrel::events::GlobalEventBus;
using tindrel::ui::SpriteBase;
using tindrel::ui::layout::LayoutUtil;
using tindrel::ui::widget::TextField;
using widget::requiredChild;

RobotDisplay::RobotDisplay() = default;
RobotDisplay::~RobotDisplay() = default;

void RobotDisplay::setupFromLayout(const Value& item)
{
    // The target points are read before the base call, so they are in place by the time the base
    // setup goes on to init.
    _shieldPosition = LayoutUtil::getPointValue(item, "shieldPosition");
    _actionEffectTarget = LayoutUtil::getPointValue(item, "actionEffectTarget");
    _powerUpCollectTarget = LayoutUtil::getPointValue(item, "powerUpCollectTarget");
    _bombTarget = LayoutUtil::getPointValue(item, "bombTarget");
    _healthTextTarget = LayoutUtil::getPointValue(item, "healthTextTarget");
    _koOrigin = LayoutUtil::getPointValue(item, "koOrigin");
    SpriteBase::setupFromLayout(item);
}

void RobotDisplay::init()
{
    _robotContainer = requiredChild<SpriteBase>(*this, "robotContainer", "RobotDisplay");
    // Touches pass the robot's picture by and are left to whatever else lies there.
    _robotContainer->setTouchable(false);
    _nameplate = requiredChild<SpriteBase>(*this, "nameplate", "RobotDisplay");
    // The dotted name reaches a child inside the nameplate.
    _nameText = requiredChild<TextField>(*this, "nameplate.nameText", "RobotDisplay");
    _titleText = requiredChild<TextField>(*this, "nameplate.titleText", "RobotDisplay");
    _armourRating = requiredChild<SpriteBase>(*this, "armourRating", "RobotDisplay");
    _armourText = requiredChild<TextField>(*this, "armourRating.text", "RobotDisplay");
    // Optional: a slot without a bubble registers its key with nothing, one without a counter
    // has no wait to show.
    _speechBubble = getLayoutItem<SpriteBase>("speechBubble");
    _moveCounter = getLayoutItem<MoveCounter>("moveCounter");
    SpriteBase::init();
    GlobalEventBus::addEventListener(RivetfallEvents::GAME_OVER_ANIM_ROBOT_LEVEL_UPDATED,
                                     EventListener::member(this, &RobotDisplay::onLevelUpdated));
    _listening = true;
}

void RobotDisplay::dispose()
{
    if (_listening)
        GlobalEventBus::removeEventListener(RivetfallEvents::GAME_OVER_ANIM_ROBOT_LEVEL_UPDATED,
                                            EventListener::member(this, &RobotDisplay::onLevelUpdated));
    _listening = false;
    // The tutorial's entry and the robot's pointer to the view are undone first, while the bubble
    // and the view still exist.
    unregisterScopeKey();
    dropView();
    _powerUpMeters.clear();
    _healthMeter.reset();
    _shieldMeter.reset();
    SpriteBase::dispose();
    _robotContainer.reset();
    _speechBubble.reset();
    _nameplate.reset();
    _nameText.reset();
    _titleText.reset();
    _armourRating.reset();
    _armourText.reset();
    _moveCounter.reset();
}

void RobotDisplay::setupPlayer(int playerId, std::shared_ptr<GameRobot> fightRobot,
                               std::shared_ptr<rivetfall::data::player::RobotInfo> info,
                               std::shared_ptr<HealthMeter> healthMeter, std::shared_ptr<ShieldMeter> shieldMeter,
                               std::vector<std::shared_ptr<PowerUpMeter>> powerUpMeters, int ownedPowerUpSlots,
                               ReadyCallback ready)
{
    // Has to come before _robot is replaced, because dropView clears the view pointer on the robot
    // that is held at that moment.
    dropView();
    _playerId = playerId;
    _robot = std::move(fightRobot);
    _info = std::move(info);
    _healthMeter = std::move(healthMeter);
    _shieldMeter = std::move(shieldMeter);
    _powerUpMeters = std::move(powerUpMeters);

    // The view of the rules' robot: the rules tell it what happens from now on.
    _battleRobot = robot::BattleRobot::create(playerId, _info, [ready = std::move(ready), playerId] {
        if (ready)
            ready(playerId);
    });
    _robotContainer->addChild(_battleRobot);
    // The robot gets a plain pointer while _battleRobot keeps the view alive, so dropView resets
    // this pointer before it releases the view.
    if (_robot)
        _robot->setView(_battleRobot.get());

    // Player 0 gets "right" and other players "left", for both the health and the shield meter.
    const std::string direction = playerId == 0 ? "right" : "left";
    if (_robot && _healthMeter)
        _healthMeter->setupForPlayer(playerId, direction, _robot->health(), _robot->maxHealth());
    if (_robot && _shieldMeter)
        _shieldMeter->setupForPlayer(playerId, direction, _robot->shield(), _robot->maxShield());
    // Slots are owned from the first one up: with three meters and two owned slots, meters 0 and 1
    // are active and meter 2 is locked. Null entries are skipped but still count as a slot, and
    // without a robot the element is -1.
    for (std::size_t i = 0; i < _powerUpMeters.size(); ++i)
        if (_powerUpMeters[i])
            _powerUpMeters[i]->setupForPlayer(playerId, static_cast<int>(i) < ownedPowerUpSlots,
                                              _robot ? _robot->element() : -1);
    showNameplate();

    // Keys count from 1, so player 0 registers under the key that ends in 1.
    const std::string key = SPEECH_BUBBLE_SCOPE_KEY + std::to_string(playerId + 1);
    // When the display changes to another player, the old key is removed so that it does not go on
    // naming this bubble.
    if (_scopeKey && *_scopeKey != key)
        unregisterScopeKey();
    TutorialManager::instance().setObjectInScope(key, _speechBubble ? Value(_speechBubble) : Value());
    _scopeKey = key;
}

void RobotDisplay::showNameplate()
{
    // Player 0 has no nameplate, so the texts below are filled in for other players only.
    if (_playerId == 0) {
        _nameplate->setVisible(false);
        return;
    }
    _nameText->setText(_info ? _info->name() : "");
    _titleText->setVisible(false);
    // A rating of 0, which is also used when there is no robot, hides the armour badge.
    const int armour = _robot ? _robot->armourRating() : 0;
    _armourRating->setVisible(armour > 0);
    if (armour > 0)
        _armourText->setTextId(ARMOUR_TEXT, Value::map({{"value", std::to_string(armour)}}));
}

void RobotDisplay::unregisterScopeKey()
{
    // Safe to repeat: the key is forgotten after the removal, so a second call has nothing left to
    // remove.
    if (_scopeKey)
        TutorialManager::instance().removeObjectInScope(*_scopeKey);
    _scopeKey.reset();
}

void RobotDisplay::dropView()
{
    // The link from the rules is cut first, so the robot cannot reach a view that is being
    // disposed of. The view then leaves its parent, is disposed of and is released last. Each part
    // is skipped when it is missing, so the method can run before the first setup and again after
    // a drop.
    if (_robot)
        _robot->setView(nullptr);
    if (_battleRobot) {
        _battleRobot->removeFromParent();
        _battleRobot->dispose();
    }
    _battleRobot.reset();
}

void RobotDisplay::clear()
{
    // Dropping the view needs _robot, so the robot is released afterwards. The meters and the
    // tutorial key stay as they are.
    dropView();
    _robot.reset();
    _info.reset();
}

void RobotDisplay::updateNameDisplayWithLevel(int level)
{
    if (!_robot || !_info)
        return;
    const auto& type = _info->data();
    // Info without type data still shows the level, with an empty title.
    const std::string title = type ? tindrel::utils::Localization::translate(type->classificationLocId()) : "";
    _titleText->setTextId(TITLE_TEXT, Value::map({{"level", std::to_string(level)}, {"title", title}}));
}

void RobotDisplay::updateDisplay()
{
    if (!_robot || !_info)
        return;
    updateNameDisplayWithLevel(_info->level());
    // The meters were given their player and direction in setupPlayer, so just the current and
    // maximum values are passed here.
    if (_healthMeter)
        _healthMeter->setTo(_robot->health(), _robot->maxHealth());
    if (_shieldMeter)
        _shieldMeter->setTo(_robot->shield(), _robot->maxShield());
}

void RobotDisplay::onLevelUpdated(Event&)
{
    // The event's own data is not used: the level is read from the stored info and the meter
    // values from the robot.
    updateDisplay();
}

void RobotDisplay::addToPowerUpMeters(double amount)
{
    // The full amount goes to each meter and is not shared out between them.
    for (const auto& meter : _powerUpMeters)
        if (meter)
            meter->add(amount);
}

void RobotDisplay::doDeathEffect(const std::optional<std::string>& effectLayout,
                                 const std::optional<std::string>& animation, bool winnerKelvo)
{
    if (!_robot)
        return;
    // The shield is switched off and the agent stopped before the animation starts, and these
    // steps do not depend on an effect layout being given.
    if (_robot->shieldType() != GameRobot::SHIELD_TYPE_INVALID)
        _robot->deactivateShield();
    if (auto* agent = _robot->agent())
        agent->setActive(false);
    if (animation)
        _robot->playAnimation(*animation, true);
    // Without an effect layout or a view, the death ends with the animation alone.
    if (!effectLayout || !_battleRobot)
        return;
    const auto effect =
        std::dynamic_pointer_cast<SpriteBase>(tindrel::core::LayoutManager::instance().createLayout(*effectLayout));
    // A layout whose root is not a SpriteBase gives null and shows no effect.
    if (!effect)
        return;
    // With the pivot in the middle, the effect is centred on _koOrigin and stays centred when
    // scaled: an effect of 200 by 100 gets the pivot 100, 50.
    effect->setPivotX(effect->width() / 2);
    effect->setPivotY(effect->height() / 2);
    effect->setX(_koOrigin.x);
    effect->setY(_koOrigin.y);
    effect->setScaleX(KO_SCALE);
    effect->setScaleY(KO_SCALE);
    if (winnerKelvo)
        if (const auto kelvo = effect->getLayoutItem("kelvoImage"))
            kelvo->setVisible(true);
    // Set to 0 before it joins the tree, so the effect does not flash at full strength before the
    // fade begins.
    effect->setAlpha(0);
    // Added to the robot view, so _koOrigin is read in that view's coordinates and the effect
    // leaves the stage together with the view in dropView.
    _battleRobot->addChild(effect);
    auto fade = std::make_shared<Tween>(effect, KO_FADE_SECONDS);
    fade->fadeTo(1);
    addAnimatable(fade);
}

void RobotDisplay::doWinEffect()
{
    if (!_robot)
        return;
    if (_robot->shieldType() != GameRobot::SHIELD_TYPE_INVALID)
        _robot->deactivateShield();
    // The win animation is played through the view, so it is skipped when there is none, while the
    // agent is still stopped.
    if (_battleRobot)
        _battleRobot->playWinAnim();
    if (auto* agent = _robot->agent())
        agent->setActive(false);
}

} // namespace rivetfall::ui::screen::game
