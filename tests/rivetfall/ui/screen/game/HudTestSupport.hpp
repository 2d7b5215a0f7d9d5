#pragma once
// The battle HUD's widgets built from small layouts by the game's registry, on a stage fed by
// scripted touches, beside a fight whose events reach the global bus as the game relays them,
// with the tuning the meters read and the strings the widgets show.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightEventRelay.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/game/robot/RobotInfoRecord.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/utils/Localization.hpp"

namespace hudtest {

using platform::runtime::Value;

inline const std::string SPRITE = "com.quorvane.tindrel.ui.SpriteBase";
inline const std::string TEXT = R"("classType": "com.quorvane.tindrel.ui.widget.TextField", "fontFamily": "mini",
    "width": 120, "height": 20)";

/// Five segments of 20 up to a charge of 100; a chain of n attack tiles is worth 4n; three
/// kelvo turns. Power-ups: health fills at 10, bomb at 20, converter at 30.
inline const std::string TWEAKABLES = R"({
    "upgradePointValue": 0.5, "actionEffectThreshold_Big": 15, "actionEffectThreshold_Super": 30,
    "frenzyMeter": {"max": 100, "scoreMultipliers": [1, 2, 3, 4, 5], "iconValue": 4, "chainLengthModifier": 1,
                    "activatedNumTurns": 3, "segmentPercentageToRemoveOnHit": 0.5},
    "powerUpMaxes": [5, 10, 20, 30], "powerupStrengthBonusAmount": 3, "powerupHealthAmount": 20,
    "powerupBombAmount": 15, "powerupConverterAmount": 4})";

inline const std::string STRINGS = R"({"dictionary": {
    "HUD_ARMOUR_RATING": "Armour {value}", "GAME_SCREEN_ROBOT_TITLE": "Level {level} {title}",
    "CLASS_TITAN": "Titan", "POWERUP_EMPTY": "Empty", "HUD_MOVE_COUNTER_TITLE_MOVES": "Moves",
    "HUD_MOVE_COUNTER_TITLE_TIME": "Time"}})";

class HudTest : public ::testing::Test, protected tindrel::ui::testing::LayoutEnvironment {
  protected:
    HudTest()
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", TWEAKABLES);
        tindrel::utils::Localization::setDictionary(
            std::make_shared<tindrel::data::LocalizationData>("localizationDatabase", Value::parse(STRINGS)));
        // The fight reads its tuning when it is made.
        fight = std::make_unique<rivetfall::game::fight::FightContext>(
            rivetfall::game::fight::FightContext::Seeds{.logic = 3, .cosmetic = 4});
        rivetfall::game::fight::FightEventRelay::attach(fight->events());
    }
    ~HudTest() override
    {
        for (const auto& widget : _widgets)
            widget->dispose();
        for (const auto& robot : robots)
            robot->dispose();
        stage->removeChildren();
        rivetfall::tutorial::TutorialManager::dispose();
        tindrel::utils::Localization::dispose();
        tindrel::core::AudioManager::destroyInstance();
    }

    /// Builds the item as a layout of its own and puts it on the stage at its layout position.
    template <class T> std::shared_ptr<T> build(const std::string& itemJson)
    {
        const std::string name = "hud" + std::to_string(++_built);
        storeRoot(name, itemJson);
        auto widget = std::dynamic_pointer_cast<T>(tindrel::core::LayoutManager::instance().createLayout(name));
        EXPECT_NE(widget, nullptr) << itemJson;
        if (widget) {
            stage->addChild(widget);
            _widgets.push_back(widget);
        }
        return widget;
    }

    /// A robot of the rules with a record of the game: 120 health at level 3, the armour given.
    std::shared_ptr<rivetfall::game::robot::GameRobot> robot(int playerId, int armour = 0,
                                                             const std::string& name = "Tester")
    {
        auto type = std::make_shared<rivetfall::data::RobotData>(
            "testbot", Value::parse(R"({"baseHealth": 120, "healthPerLevel": 0, "element": "fire",
                "classificationLocId": "CLASS_TITAN", "armourRating": )" +
                                    std::to_string(armour) + "}"));
        auto info = std::make_shared<rivetfall::data::player::RobotInfo>(playerId + 1, name, type, 3);
        infos.push_back(info);
        auto made = rivetfall::game::robot::GameRobot::create(
            playerId, std::make_shared<rivetfall::game::robot::RobotInfoRecord>(info), *fight);
        robots.push_back(made);
        return made;
    }

    /// One scripted touch (id 0) at stage coordinates, processed in one frame.
    void touch(const std::string& phase, double x, double y)
    {
        platform::display::ScriptedTouchSource script({{0, 0, phase, x, y}});
        script.advanceTime(0, touches);
        while (touches.queuedChanges() > 0)
            touches.advanceTime(1.0 / 60);
    }
    void tap(double x, double y)
    {
        touch("began", x, y);
        touch("ended", x, y);
    }
    /// Frames of the widget's update walk, in milliseconds each.
    static void frames(tindrel::ui::SpriteBase& widget, int count, double millis = 1000.0 / 30)
    {
        for (int i = 0; i < count; ++i)
            widget.update(millis);
    }
    void send(const std::string& type, const Value& data = {}) { fight->events().dispatchEventWith(type, data); }

    std::unique_ptr<rivetfall::game::fight::FightContext> fight;
    std::vector<std::shared_ptr<rivetfall::data::player::RobotInfo>> infos;
    std::vector<std::shared_ptr<rivetfall::game::robot::GameRobot>> robots;
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(1280, 800);
    platform::display::TouchProcessor touches{stage};

  private:
    int _built = 0;
    std::vector<std::shared_ptr<tindrel::ui::SpriteBase>> _widgets;
};

} // namespace hudtest
