/*
 * Describes to the engine's object constructor the game classes that can be created by name. There
 * are two hand-written lists: KEYS holds the full dotted names, and all() builds one ClassType for
 * each class, with its name, its constructor's parameter types, its default arguments and, for two
 * combos, its settable fields. The small templates cover the shapes that recur, while classes with
 * a shape of their own are written out in full. CustomObjectConstructorCore calls all() while it
 * is being constructed and registers what it gets. Neither list is derived from the other, so
 * adding, renaming or removing a class means changing both.
 */
#include "rivetfall/core/GameClassTypes.hpp"

#include "rivetfall/core/action/ConvertTilesAction.hpp"
#include "rivetfall/core/action/HighlightTilesAction.hpp"
#include "rivetfall/core/action/PauseAgentAction.hpp"
#include "rivetfall/core/action/PauseGameAction.hpp"
#include "rivetfall/core/action/QueueAction.hpp"
#include "rivetfall/core/action/RobotAnimationAction.hpp"
#include "rivetfall/core/action/RobotSpeechAction.hpp"
#include "rivetfall/core/action/RobotSpeechBubbleAction.hpp"
#include "rivetfall/core/action/SetVisibleAction.hpp"
#include "rivetfall/core/action/ShowDialogAction.hpp"
#include "rivetfall/core/action/ShowMenuAction.hpp"
#include "rivetfall/core/action/ToBotShopDialogAction.hpp"
#include "rivetfall/core/action/TutorialHandAction.hpp"
#include "rivetfall/core/action/TutorialSpriteAction.hpp"
#include "rivetfall/core/action/TutorialTextAction.hpp"
#include "rivetfall/core/action/VisualFocusAction.hpp"
#include "rivetfall/core/action/SelectionTutorAction.hpp"
#include "rivetfall/core/action/SetAttachPointStatus.hpp"
#include "rivetfall/core/action/StartMissionAction.hpp"
#include "rivetfall/core/action/TallyraActionAction.hpp"
#include "rivetfall/core/action/TallyraTutorialAction.hpp"
#include "rivetfall/core/action/TutorialOverrideAction.hpp"
#include "rivetfall/core/action/WaitForHitAction.hpp"
#include "rivetfall/core/action/WaitForSelectionCompleteAction.hpp"
#include "rivetfall/core/action/WaitForShieldAction.hpp"
#include "rivetfall/core/action/WaitForTapAction.hpp"
#include "rivetfall/data/MissionNode.hpp"
#include "rivetfall/data/RegionSwitchNode.hpp"
#include "rivetfall/data/WorldPortalNode.hpp"
#include "rivetfall/data/condition/AlwaysFalseCondition.hpp"
#include "rivetfall/data/condition/AttachPointCondition.hpp"
#include "rivetfall/data/condition/LevelCondition.hpp"
#include "rivetfall/data/condition/MissionActiveCondition.hpp"
#include "rivetfall/data/condition/MissionCompleteCondition.hpp"
#include "rivetfall/data/condition/PowerUpUnlockCondition.hpp"
#include "rivetfall/data/condition/TutorialStepCompleteCondition.hpp"
#include "rivetfall/data/condition/behaviour/AgentHealthCondition.hpp"
#include "rivetfall/data/condition/behaviour/BombCountCondition.hpp"
#include "rivetfall/data/reward/MissionBotBuckReward.hpp"
#include "rivetfall/data/reward/MissionItemReward.hpp"
#include "rivetfall/data/reward/MissionPowerUpItemReward.hpp"
#include "rivetfall/data/reward/MissionPowerUpUnlockReward.hpp"
#include "rivetfall/data/reward/MissionPremiumReward.hpp"
#include "rivetfall/data/reward/MissionRewardSelector.hpp"
#include "rivetfall/data/reward/MissionXPReward.hpp"
#include "rivetfall/game/agent/BasicAttackAgentAction.hpp"
#include "rivetfall/game/agent/ComboAttackAgentAction.hpp"
#include "rivetfall/game/agent/SpecialAttackAgentAction.hpp"
#include "rivetfall/game/agent/WaitAgentAction.hpp"
#include "rivetfall/ui/screen/AnimatedGraphicDialog.hpp"
#include "rivetfall/game/board/BonusShieldDamage.hpp"
#include "rivetfall/game/board/BonusStrength.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/robot/ShieldCombo.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/EquipmentUnlockDialog.hpp"
#include "rivetfall/ui/screen/InternalRatingDialog.hpp"
#include "rivetfall/ui/screen/SimpleGraphicDialog.hpp"
#include "rivetfall/ui/screen/SettingsScreen.hpp"
#include "rivetfall/ui/screen/TutorialScreen.hpp"
#include "rivetfall/ui/screen/menu/TutorialIntroScreen.hpp"
#include "rivetfall/ui/screen/menu/MissionSummaryScreen.hpp"
#include "rivetfall/ui/screen/LoadingScreen.hpp"
#include "rivetfall/ui/screen/game/FrenzyMeter.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "rivetfall/ui/screen/game/KeyMeter.hpp"
#include "rivetfall/ui/screen/game/MoveCounter.hpp"
#include "rivetfall/ui/screen/game/PowerUpMeter.hpp"
#include "rivetfall/ui/screen/game/RobotDisplay.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "rivetfall/ui/screen/game/SelectionCursor.hpp"
#include "rivetfall/ui/screen/game/TotalMovesCounter.hpp"
#include "rivetfall/ui/screen/menu/HomeScreen.hpp"
#include "rivetfall/ui/widget/AttackEffectSprite.hpp"
#include "rivetfall/ui/widget/EffectSprite.hpp"
#include "rivetfall/ui/widget/GlowSpinner.hpp"
#include "rivetfall/ui/widget/MissionPowerupWidget.hpp"
#include "rivetfall/ui/widget/MissionProgressWidget.hpp"
#include "rivetfall/ui/widget/MissionRewardsWidget.hpp"
#include "rivetfall/ui/widget/HealthMeter.hpp"
#include "rivetfall/ui/widget/PlayerInfoWidget.hpp"
#include "rivetfall/ui/widget/VisualFocusWidget.hpp"
#include "rivetfall/ui/widget/ScaleEffect.hpp"
#include "rivetfall/ui/widget/ShieldMeter.hpp"
#include "rivetfall/ui/widget/TextEffect.hpp"
#include "rivetfall/ui/screen/WorldMapScreen.hpp"
#include "rivetfall/ui/widget/world/FadingMapElement.hpp"
#include "rivetfall/ui/widget/world/MapNodeButton.hpp"
#include "rivetfall/ui/widget/world/MissionDetailsWidget.hpp"
#include "rivetfall/ui/widget/world/MissionKey.hpp"
#include "rivetfall/ui/widget/world/MissionNodeButton.hpp"
#include "rivetfall/ui/widget/world/PathComponentSprite.hpp"
#include "rivetfall/ui/widget/world/RegionWidget.hpp"
#include "rivetfall/ui/screen/NeedMoreDialog.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "rivetfall/ui/widget/FacebookLoginWidget.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "rivetfall/ui/widget/BotLabRobotView.hpp"
#include "rivetfall/ui/widget/BotLabStatsPanel.hpp"
#include "rivetfall/ui/widget/EquipmentDurabilityWidget.hpp"
#include "rivetfall/ui/widget/BotLabItemPanel.hpp"
#include "rivetfall/ui/widget/EquipSlotButton.hpp"
#include "rivetfall/ui/widget/BotLabInventoryItem.hpp"
#include "rivetfall/ui/widget/BotLabInventoryPanel.hpp"
#include "rivetfall/ui/widget/BotLabShopPanel.hpp"
#include "rivetfall/ui/widget/BotLabStoreInfoScreen.hpp"
#include "rivetfall/ui/widget/BotLabStoreItem.hpp"
#include "rivetfall/ui/widget/StatWidget.hpp"

namespace rivetfall::core {

using platform::runtime::Value;
using tindrel::core::ClassType;
using tindrel::core::PropertyTable;

// Holds the same classes as all(), but grouped by package and in another order, so an index into
// one list says nothing about the other. COUNT has to follow each change: one entry too many does
// not compile, while one too few compiles and leaves an empty name at the end. The keys do not
// always follow the C++ namespaces: TileCombo lives in game::board and ShieldCombo in game::robot,
// yet both keys sit directly under "rivetfall.game". Spelling counts too, as in
// MissionPowerupWidget beside MissionPowerUpItemReward. The views point at string literals, so
// they stay valid for the whole run.
const std::array<std::string_view, GameClassTypes::COUNT> GameClassTypes::KEYS = {
    "com.quorvane.rivetfall.ui.screen.AnimatedGraphicDialog",
    "com.quorvane.rivetfall.ui.screen.LoadingScreen",
    "com.quorvane.rivetfall.ui.screen.SettingsScreen",
    "com.quorvane.rivetfall.ui.screen.BotSelectionScreen",
    "com.quorvane.rivetfall.ui.screen.SimpleGraphicDialog",
    "com.quorvane.rivetfall.ui.screen.EquipmentUnlockDialog",
    "com.quorvane.rivetfall.ui.screen.InternalRatingDialog",
    "com.quorvane.rivetfall.ui.screen.NeedMoreDialog",
    "com.quorvane.rivetfall.ui.screen.TutorialScreen",
    "com.quorvane.rivetfall.ui.screen.WorldMapScreen",
    "com.quorvane.rivetfall.ui.screen.game.GameScreen",
    "com.quorvane.rivetfall.ui.screen.game.FrenzyMeter",
    "com.quorvane.rivetfall.ui.screen.game.PowerUpMeter",
    "com.quorvane.rivetfall.ui.screen.game.RobotDisplay",
    "com.quorvane.rivetfall.ui.screen.game.SelectionCursor",
    "com.quorvane.rivetfall.ui.screen.game.MoveCounter",
    "com.quorvane.rivetfall.ui.screen.game.TotalMovesCounter",
    "com.quorvane.rivetfall.ui.screen.game.KeyMeter",
    "com.quorvane.rivetfall.ui.screen.game.GameBoard",
    "com.quorvane.rivetfall.ui.screen.menu.HomeScreen",
    "com.quorvane.rivetfall.ui.screen.menu.BotLabScreen",
    "com.quorvane.rivetfall.ui.screen.menu.StoreScreen",
    "com.quorvane.rivetfall.ui.screen.menu.MissionSummaryScreen",
    "com.quorvane.rivetfall.ui.screen.menu.TutorialIntroScreen",
    "com.quorvane.rivetfall.ui.widget.AttackEffectSprite",
    "com.quorvane.rivetfall.ui.widget.EffectSprite",
    "com.quorvane.rivetfall.ui.widget.HealthMeter",
    "com.quorvane.rivetfall.ui.widget.PlayerInfoWidget",
    "com.quorvane.rivetfall.ui.widget.FacebookLoginWidget",
    "com.quorvane.rivetfall.ui.widget.ScaleEffect",
    "com.quorvane.rivetfall.ui.widget.ShieldMeter",
    "com.quorvane.rivetfall.ui.widget.StatWidget",
    "com.quorvane.rivetfall.ui.widget.MissionRewardsWidget",
    "com.quorvane.rivetfall.ui.widget.MissionPowerupWidget",
    "com.quorvane.rivetfall.ui.widget.MissionProgressWidget",
    "com.quorvane.rivetfall.ui.widget.VisualFocusWidget",
    "com.quorvane.rivetfall.ui.widget.EquipSlotButton",
    "com.quorvane.rivetfall.ui.widget.BotLabShopPanel",
    "com.quorvane.rivetfall.ui.widget.BotLabInventoryPanel",
    "com.quorvane.rivetfall.ui.widget.BotLabRobotView",
    "com.quorvane.rivetfall.ui.widget.BotLabStatsPanel",
    "com.quorvane.rivetfall.ui.widget.BotLabStoreItem",
    "com.quorvane.rivetfall.ui.widget.EquipmentDurabilityWidget",
    "com.quorvane.rivetfall.ui.widget.BotLabStoreInfoScreen",
    "com.quorvane.rivetfall.ui.widget.BotLabInventoryItem",
    "com.quorvane.rivetfall.ui.widget.BotLabItemPanel",
    "com.quorvane.rivetfall.ui.widget.GlowSpinner",
    "com.quorvane.rivetfall.ui.widget.TextEffect",
    "com.quorvane.rivetfall.ui.widget.world.MissionKey",
    "com.quorvane.rivetfall.ui.widget.world.PathComponentSprite",
    "com.quorvane.rivetfall.ui.widget.world.RegionWidget",
    "com.quorvane.rivetfall.ui.widget.world.MapNodeButton",
    "com.quorvane.rivetfall.ui.widget.world.MissionNodeButton",
    "com.quorvane.rivetfall.ui.widget.world.MissionDetailsWidget",
    "com.quorvane.rivetfall.ui.widget.world.FadingMapElement",
    "com.quorvane.rivetfall.data.MissionNode",
    "com.quorvane.rivetfall.data.WorldPortalNode",
    "com.quorvane.rivetfall.data.RegionSwitchNode",
    "com.quorvane.rivetfall.data.condition.MissionCompleteCondition",
    "com.quorvane.rivetfall.data.condition.PowerUpUnlockCondition",
    "com.quorvane.rivetfall.data.condition.TutorialStepCompleteCondition",
    "com.quorvane.rivetfall.data.condition.AlwaysFalseCondition",
    "com.quorvane.rivetfall.data.condition.LevelCondition",
    "com.quorvane.rivetfall.data.condition.AttachPointCondition",
    "com.quorvane.rivetfall.data.condition.MissionActiveCondition",
    "com.quorvane.rivetfall.data.condition.behaviour.AgentHealthCondition",
    "com.quorvane.rivetfall.data.condition.behaviour.BombCountCondition",
    "com.quorvane.rivetfall.data.reward.MissionBotBuckReward",
    "com.quorvane.rivetfall.data.reward.MissionItemReward",
    "com.quorvane.rivetfall.data.reward.MissionPowerUpItemReward",
    "com.quorvane.rivetfall.data.reward.MissionPowerUpUnlockReward",
    "com.quorvane.rivetfall.data.reward.MissionPremiumReward",
    "com.quorvane.rivetfall.data.reward.MissionRewardSelector",
    "com.quorvane.rivetfall.data.reward.MissionXPReward",
    "com.quorvane.rivetfall.core.action.ConvertTilesAction",
    "com.quorvane.rivetfall.core.action.HighlightTilesAction",
    "com.quorvane.rivetfall.core.action.PauseAgentAction",
    "com.quorvane.rivetfall.core.action.PauseGameAction",
    "com.quorvane.rivetfall.core.action.ShowDialogAction",
    "com.quorvane.rivetfall.core.action.StartMissionAction",
    "com.quorvane.rivetfall.core.action.TutorialOverrideAction",
    "com.quorvane.rivetfall.core.action.TutorialSpriteAction",
    "com.quorvane.rivetfall.core.action.TutorialTextAction",
    "com.quorvane.rivetfall.core.action.VisualFocusAction",
    "com.quorvane.rivetfall.core.action.WaitForSelectionCompleteAction",
    "com.quorvane.rivetfall.core.action.WaitForHitAction",
    "com.quorvane.rivetfall.core.action.WaitForShieldHitAction",
    "com.quorvane.rivetfall.core.action.WaitForShieldActivatedAction",
    "com.quorvane.rivetfall.core.action.ToBotShopDialogAction",
    "com.quorvane.rivetfall.core.action.TallyraTutorialAction",
    "com.quorvane.rivetfall.core.action.TallyraActionAction",
    "com.quorvane.rivetfall.core.action.QueueAction",
    "com.quorvane.rivetfall.core.action.ShowMenuAction",
    "com.quorvane.rivetfall.core.action.SetAttachPointStatus",
    "com.quorvane.rivetfall.core.action.RobotAnimationAction",
    "com.quorvane.rivetfall.core.action.RobotSpeechAction",
    "com.quorvane.rivetfall.core.action.RobotSpeechBubbleAction",
    "com.quorvane.rivetfall.core.action.WaitForTapAction",
    "com.quorvane.rivetfall.core.action.SetVisibleAction",
    "com.quorvane.rivetfall.core.action.SelectionTutorAction",
    "com.quorvane.rivetfall.core.action.TutorialHandAction",
    "com.quorvane.rivetfall.game.BonusStrength",
    "com.quorvane.rivetfall.game.BonusShieldDamage",
    "com.quorvane.rivetfall.game.ShieldCombo",
    "com.quorvane.rivetfall.game.TileCombo",
    "com.quorvane.rivetfall.game.agent.BasicAttackAgentAction",
    "com.quorvane.rivetfall.game.agent.ComboAttackAgentAction",
    "com.quorvane.rivetfall.game.agent.SpecialAttackAgentAction",
    "com.quorvane.rivetfall.game.agent.WaitAgentAction",
};

namespace {

// A reward is built from two arguments, its data record and its invalidating conditions (or null).
template <class Reward>
ClassType reward(const std::string& name)
{
    // The full name is the class's PACKAGE, "::" and the name passed in. No default is listed for
    // either parameter, unlike MissionNode in all(), whose last Value may be left out; a reward
    // without conditions is therefore described with an explicit null in second place. A reward
    // class has to offer a constructor that accepts two Values to be used with this template.
    return ClassType::of<Reward>(Reward::PACKAGE + "::" + name, ClassType::constructor<Reward, Value, Value>());
}

// A scripted action of the game, under "com.quorvane.rivetfall.core.action." and its class name.
template <class Kind, class... Params>
ClassType scripted(const std::string& name, platform::runtime::ValueList defaults = {})
{
    // Params has to be written out at each use, in the order of the constructor's parameters,
    // because nothing in the call lets the compiler deduce it. The defaults belong to the last
    // parameters. ShowDialogAction, for example, lists seven types and one default, so the 0 is
    // for its final int and the six before it must be given. With the empty list that stands when
    // none is passed, as for QueueAction, every argument is required. The list is taken by value,
    // so it can be moved on to the constructor description.
    return ClassType::of<Kind>(Kind::PACKAGE + "::" + name, ClassType::constructor<Kind, Params...>(std::move(defaults)));
}

// Describes a condition built from a single Value, which has no default. The two conditions of the
// behaviour package use it; the other conditions in all() have the same one-Value shape but are
// written out in full.
template <class Condition>
ClassType behaviourCondition(const std::string& name)
{
    // The name is plain text that the compiler does not compare with the type argument. Passing
    // "BombCountCondition" together with AgentHealthCondition would compile and describe the wrong
    // class under that name, so both have to change together when a class is renamed.
    return ClassType::of<Condition>(Condition::PACKAGE + "::" + name, ClassType::constructor<Condition, Value>());
}

// A screen is built with no arguments; its layout gives the rest.
template <class Screen>
ClassType screen(const std::string& name)
{
    // Works for any class that can be built without arguments and has a PACKAGE, which is why
    // widgets use it too. Classes that take arguments, such as GlowSpinner or MoveCounter, are
    // written out in all() instead. PACKAGE is looked up through the class, so one that declares
    // none of its own gets the one it inherits, and its name then falls under the package of its
    // base. No property table is passed here, so a class that needs named fields cannot use this
    // template as it stands.
    return ClassType::of<Screen>(Screen::PACKAGE + "::" + name, ClassType::constructor<Screen>());
}

} // namespace

// Builds a new vector on each call and keeps no copy, which is what lets the caller move the
// elements out. The call is not free of side effects: connectSummary() runs each time, before the
// list is built and so before the caller has registered any of these types. As the constructor of
// CustomObjectConstructorCore calls this method, each registry object that is made, the Android
// one included, runs that connection again. Whatever connectSummary() does must therefore bear
// being repeated.
std::vector<ClassType> GameClassTypes::all()
{
    using data::MissionNode;
    using data::RegionSwitchNode;
    using data::WorldPortalNode;
    using game::board::TileCombo;
    // The summary reaches the Bot Lab through its seam once the Bot Lab's class is registered.
    ui::screen::menu::BotLabScreen::connectSummary();
    // Default lists match the last parameters. RobotSpeechAction takes two strings, two bools and
    // a Value with the defaults false, true and null, so a script giving only the strings gets
    // those three. TileCombo has six defaults for seven parameters, which leaves just the first
    // one required. Defaults must keep their parameters' order, and a new trailing parameter needs
    // its own default if existing data is to stay valid. ShieldCombo and AnimatedGraphicDialog
    // borrow the PACKAGE of TileCombo and SimpleGraphicDialog, and the agent actions that of
    // AgentAction. The braces copy each element into the vector, so ClassType has to stay
    // copyable.
    return {
        ClassType::of<MissionNode>(MissionNode::PACKAGE + "::MissionNode",
                                   ClassType::constructor<MissionNode, std::string, Value>({Value()})),
        ClassType::of<WorldPortalNode>(WorldPortalNode::PACKAGE + "::WorldPortalNode",
                                       ClassType::constructor<WorldPortalNode>()),
        ClassType::of<RegionSwitchNode>(RegionSwitchNode::PACKAGE + "::RegionSwitchNode",
                                        ClassType::constructor<RegionSwitchNode, std::string, Value>({Value()})),
        ClassType::of<TileCombo>(TileCombo::PACKAGE + "::TileCombo",
                                 ClassType::constructor<TileCombo, Value, Value, Value, Value, Value, Value, Value>(
                                     {Value(), Value(), Value(), Value(), Value(), Value()}),
                                 PropertyTable<TileCombo>()
                                     .field("bonusEffectsEnabled", &TileCombo::bonusEffectsEnabled)
                                     .field("attachmentPoint", &TileCombo::attachmentPoint)),
        ClassType::of<game::robot::ShieldCombo>(
            TileCombo::PACKAGE + "::ShieldCombo",
            ClassType::constructor<game::robot::ShieldCombo, Value, Value, Value, Value, Value>(
                {Value(), Value(), Value(), Value()}),
            PropertyTable<game::robot::ShieldCombo>()
                .field("bonusEffectsEnabled", &game::robot::ShieldCombo::bonusEffectsEnabled)
                .field("attachmentPoint", &game::robot::ShieldCombo::attachmentPoint)),
        ClassType::of<game::board::BonusStrength>(
            game::board::BonusStrength::PACKAGE + "::BonusStrength",
            ClassType::constructor<game::board::BonusStrength, Value, Value, Value, Value>({Value(), Value()})),
        ClassType::of<game::board::BonusShieldDamage>(
            game::board::BonusShieldDamage::PACKAGE + "::BonusShieldDamage",
            ClassType::constructor<game::board::BonusShieldDamage, Value, Value, Value, Value, Value>(
                {Value(), Value()})),
        ClassType::of<data::condition::MissionCompleteCondition>(
            data::condition::MissionCompleteCondition::PACKAGE + "::MissionCompleteCondition",
            ClassType::constructor<data::condition::MissionCompleteCondition, Value>()),
        ClassType::of<data::condition::PowerUpUnlockCondition>(
            data::condition::PowerUpUnlockCondition::PACKAGE + "::PowerUpUnlockCondition",
            ClassType::constructor<data::condition::PowerUpUnlockCondition, Value>()),
        ClassType::of<data::condition::TutorialStepCompleteCondition>(
            data::condition::TutorialStepCompleteCondition::PACKAGE + "::TutorialStepCompleteCondition",
            ClassType::constructor<data::condition::TutorialStepCompleteCondition, Value>()),
        ClassType::of<data::condition::AlwaysFalseCondition>(
            data::condition::AlwaysFalseCondition::PACKAGE + "::AlwaysFalseCondition",
            ClassType::constructor<data::condition::AlwaysFalseCondition, Value>()),
        ClassType::of<data::condition::LevelCondition>(
            data::condition::LevelCondition::PACKAGE + "::LevelCondition",
            ClassType::constructor<data::condition::LevelCondition, Value>()),
        ClassType::of<data::condition::AttachPointCondition>(
            data::condition::AttachPointCondition::PACKAGE + "::AttachPointCondition",
            ClassType::constructor<data::condition::AttachPointCondition, Value>()),
        ClassType::of<game::agent::BasicAttackAgentAction>(
            game::agent::AgentAction::PACKAGE + "::BasicAttackAgentAction",
            ClassType::constructor<game::agent::BasicAttackAgentAction, Value, double, double, double>()),
        ClassType::of<game::agent::ComboAttackAgentAction>(
            game::agent::AgentAction::PACKAGE + "::ComboAttackAgentAction",
            ClassType::constructor<game::agent::ComboAttackAgentAction, Value, double, double, double>()),
        ClassType::of<game::agent::SpecialAttackAgentAction>(
            game::agent::AgentAction::PACKAGE + "::SpecialAttackAgentAction",
            ClassType::constructor<game::agent::SpecialAttackAgentAction, Value, Value, double, double, double>()),
        ClassType::of<game::agent::WaitAgentAction>(
            game::agent::AgentAction::PACKAGE + "::WaitAgentAction",
            ClassType::constructor<game::agent::WaitAgentAction, double, Value>({Value()})),
        ClassType::of<data::condition::MissionActiveCondition>(
            data::condition::MissionActiveCondition::PACKAGE + "::MissionActiveCondition",
            ClassType::constructor<data::condition::MissionActiveCondition, Value>()),
        behaviourCondition<data::condition::behaviour::AgentHealthCondition>("AgentHealthCondition"),
        behaviourCondition<data::condition::behaviour::BombCountCondition>("BombCountCondition"),
        reward<data::reward::MissionBotBuckReward>("MissionBotBuckReward"),
        reward<data::reward::MissionItemReward>("MissionItemReward"),
        reward<data::reward::MissionPowerUpItemReward>("MissionPowerUpItemReward"),
        reward<data::reward::MissionPowerUpUnlockReward>("MissionPowerUpUnlockReward"),
        reward<data::reward::MissionPremiumReward>("MissionPremiumReward"),
        reward<data::reward::MissionRewardSelector>("MissionRewardSelector"),
        reward<data::reward::MissionXPReward>("MissionXPReward"),
        scripted<core::action::StartMissionAction, std::string>("StartMissionAction"),
        scripted<core::action::QueueAction, std::string, Value>("QueueAction"),
        scripted<core::action::TutorialOverrideAction, std::string, Value, bool>("TutorialOverrideAction"),
        scripted<core::action::TallyraActionAction, std::string, Value>("TallyraActionAction", {Value()}),
        scripted<core::action::TallyraTutorialAction, Value, Value>("TallyraTutorialAction", {Value(), Value()}),
        scripted<core::action::SelectionTutorAction, bool, Value>("SelectionTutorAction"),
        scripted<core::action::HighlightTilesAction, bool, Value>("HighlightTilesAction"),
        scripted<core::action::ConvertTilesAction, int, int>("ConvertTilesAction"),
        scripted<core::action::PauseGameAction, bool>("PauseGameAction"),
        scripted<core::action::PauseAgentAction, bool>("PauseAgentAction"),
        scripted<core::action::SetAttachPointStatus, std::string, int>("SetAttachPointStatus"),
        scripted<core::action::RobotAnimationAction, std::string, std::string, Value>("RobotAnimationAction", {Value()}),
        scripted<core::action::WaitForHitAction, int>("WaitForHitAction"),
        scripted<core::action::WaitForShieldActivatedAction, std::string, int>("WaitForShieldActivatedAction"),
        scripted<core::action::WaitForShieldHitAction, std::string, int>("WaitForShieldHitAction"),
        scripted<core::action::WaitForSelectionCompleteAction, int, Value>("WaitForSelectionCompleteAction"),
        screen<ui::screen::LoadingScreen>("LoadingScreen"),
        screen<ui::screen::BotSelectionScreen>("BotSelectionScreen"),
        screen<ui::screen::menu::HomeScreen>("HomeScreen"),
        screen<ui::screen::SettingsScreen>("SettingsScreen"),
        screen<ui::screen::TutorialScreen>("TutorialScreen"),
        screen<ui::widget::VisualFocusWidget>("VisualFocusWidget"),
        // The actions of scripts on the tutorial screen.
        scripted<core::action::TutorialHandAction, bool, double, double>("TutorialHandAction", {Value(0), Value(0)}),
        scripted<core::action::TutorialTextAction, bool, std::string, double, double, double, double>(
            "TutorialTextAction"),
        scripted<core::action::VisualFocusAction, bool, double, double, double, double>(
            "VisualFocusAction", {Value(0), Value(0), Value(0), Value(0)}),
        scripted<core::action::TutorialSpriteAction, bool, std::string>("TutorialSpriteAction"),
        screen<ui::screen::menu::TutorialIntroScreen>("TutorialIntroScreen"),
        // The dialogs and menu screens scripts open.
        scripted<core::action::ShowDialogAction, std::string, std::string, std::string, std::string, bool, double, int>(
            "ShowDialogAction", {Value(0)}),
        scripted<core::action::ShowMenuAction, Value>("ShowMenuAction"),
        scripted<core::action::ToBotShopDialogAction, std::string, std::string, std::string, Value>(
            "ToBotShopDialogAction"),
        // The picture dialogs take their leading texts and picture from a layout's "args".
        ClassType::of<ui::screen::SimpleGraphicDialog>(
            ui::screen::SimpleGraphicDialog::PACKAGE + "::SimpleGraphicDialog",
            ClassType::constructor<ui::screen::SimpleGraphicDialog, std::string, std::string, Value, std::string>(
                {Value(""), Value(""), Value(), Value("")})),
        ClassType::of<ui::screen::AnimatedGraphicDialog>(
            ui::screen::SimpleGraphicDialog::PACKAGE + "::AnimatedGraphicDialog",
            ClassType::constructor<ui::screen::AnimatedGraphicDialog, std::string, std::string, Value, std::string,
                                   int>({Value(""), Value(""), Value(), Value(""), Value(30)})),
        screen<ui::screen::EquipmentUnlockDialog>("EquipmentUnlockDialog"),
        screen<ui::screen::InternalRatingDialog>("InternalRatingDialog"),
        // Widgets are built with no arguments, like screens; their layouts give the rest.
        screen<ui::screen::game::GameScreen>("GameScreen"),
        screen<ui::screen::game::GameBoard>("GameBoard"),
        screen<ui::screen::game::SelectionCursor>("SelectionCursor"),
        screen<ui::widget::EffectSprite>("EffectSprite"),
        screen<ui::widget::AttackEffectSprite>("AttackEffectSprite"),
        screen<ui::widget::TextEffect>("TextEffect"),
        screen<ui::widget::ScaleEffect>("ScaleEffect"),
        ClassType::of<ui::widget::GlowSpinner>(
            ui::widget::GlowSpinner::PACKAGE + "::GlowSpinner",
            ClassType::constructor<ui::widget::GlowSpinner, double, bool>({Value(12.0), Value(true)})),
        // The battle screen's HUD.
        screen<ui::screen::game::RobotDisplay>("RobotDisplay"),
        screen<ui::screen::game::FrenzyMeter>("FrenzyMeter"),
        screen<ui::screen::game::PowerUpMeter>("PowerUpMeter"),
        screen<ui::screen::game::KeyMeter>("KeyMeter"),
        // The counters take an optional image of their own.
        ClassType::of<ui::screen::game::TotalMovesCounter>(
            ui::screen::game::TotalMovesCounter::PACKAGE + "::TotalMovesCounter",
            ClassType::constructor<ui::screen::game::TotalMovesCounter, std::string>({Value("")})),
        ClassType::of<ui::screen::game::MoveCounter>(
            ui::screen::game::MoveCounter::PACKAGE + "::MoveCounter",
            ClassType::constructor<ui::screen::game::MoveCounter, std::string>({Value("")})),
        screen<ui::widget::HealthMeter>("HealthMeter"),
        screen<ui::widget::PlayerInfoWidget>("PlayerInfoWidget"),
        screen<ui::widget::ShieldMeter>("ShieldMeter"),
        // The world map and its widgets.
        screen<ui::screen::WorldMapScreen>("WorldMapScreen"),
        screen<ui::widget::world::RegionWidget>("RegionWidget"),
        screen<ui::widget::world::PathComponentSprite>("PathComponentSprite"),
        screen<ui::widget::world::MapNodeButton>("MapNodeButton"),
        screen<ui::widget::world::MissionNodeButton>("MissionNodeButton"),
        screen<ui::widget::world::MissionKey>("MissionKey"),
        screen<ui::widget::world::FadingMapElement>("FadingMapElement"),
        screen<ui::widget::world::MissionDetailsWidget>("MissionDetailsWidget"),
        // The speech and tap actions of scripts.
        scripted<core::action::RobotSpeechAction, std::string, std::string, bool, bool, Value>(
            "RobotSpeechAction", {Value(false), Value(true), Value()}),
        scripted<core::action::RobotSpeechBubbleAction, bool, std::string, std::string, bool, bool, bool, Value>(
            "RobotSpeechBubbleAction", {Value(false), Value(true), Value(false), Value()}),
        scripted<core::action::WaitForTapAction, std::string, Value>("WaitForTapAction", {Value()}),
        // The mission summary, the action its key sequence uses and the mission display widgets.
        screen<ui::screen::menu::MissionSummaryScreen>("MissionSummaryScreen"),
        scripted<core::action::SetVisibleAction, std::string, bool>("SetVisibleAction", {Value(true)}),
        screen<ui::widget::MissionProgressWidget>("MissionProgressWidget"),
        screen<ui::widget::MissionRewardsWidget>("MissionRewardsWidget"),
        screen<ui::widget::MissionPowerupWidget>("MissionPowerupWidget"),
        // The store, the need-more offer and the social log-in buttons.
        screen<ui::screen::menu::StoreScreen>("StoreScreen"),
        screen<ui::screen::NeedMoreDialog>("NeedMoreDialog"),
        ClassType::of<ui::widget::FacebookLoginWidget>(
            ui::widget::FacebookLoginWidget::PACKAGE + "::FacebookLoginWidget",
            ClassType::constructor<ui::widget::FacebookLoginWidget, std::string>({Value("")})),
        // The Bot Lab, its robot view and its stats panel.
        screen<ui::screen::menu::BotLabScreen>("BotLabScreen"),
        screen<ui::widget::BotLabRobotView>("BotLabRobotView"),
        screen<ui::widget::BotLabStatsPanel>("BotLabStatsPanel"),
        screen<ui::widget::StatWidget>("StatWidget"),
        screen<ui::widget::EquipmentDurabilityWidget>("EquipmentDurabilityWidget"),
        // The base of the Bot Lab's equipment and shop panels.
        screen<ui::widget::BotLabItemPanel>("BotLabItemPanel"),
        screen<ui::widget::EquipSlotButton>("EquipSlotButton"),
        screen<ui::widget::BotLabInventoryPanel>("BotLabInventoryPanel"),
        screen<ui::widget::BotLabInventoryItem>("BotLabInventoryItem"),
        // The Bot Lab's shop panel, its tiles and its purchase dialog.
        screen<ui::widget::BotLabShopPanel>("BotLabShopPanel"),
        screen<ui::widget::BotLabStoreItem>("BotLabStoreItem"),
        screen<ui::widget::BotLabStoreInfoScreen>("BotLabStoreInfoScreen"),
    };
}

} // namespace rivetfall::core
