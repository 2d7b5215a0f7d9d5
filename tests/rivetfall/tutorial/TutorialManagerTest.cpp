#include "rivetfall/tutorial/TutorialManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::tutorial {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// The manager with "tutorialEnabled" as the test sets it and the two pass events as heard.
class TutorialManagerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        for (const auto& name :
             {TutorialManager::TUTORIAL_STEP_NEWLY_AVAILABLE, TutorialManager::NO_UNVIEWED_TUTORIAL_STEPS})
            tindrel::events::GlobalEventBus::addEventListener(name, _listener);
    }
    void TearDown() override
    {
        for (const auto& name :
             {TutorialManager::TUTORIAL_STEP_NEWLY_AVAILABLE, TutorialManager::NO_UNVIEWED_TUTORIAL_STEPS})
            tindrel::events::GlobalEventBus::removeEventListener(name, _listener);
        TutorialManager::dispose();
        testing::tearDownEngineState();
    }
    void enabled(bool value)
    {
        auto& store = tindrel::data::StaticDataManager::instance();
        const auto type = tindrel::data::StaticDataClass::of<data::TweakableData>();
        if (store.hasStaticData<data::TweakableData>("tweakables"))
            store.removeStaticData(type, store.getStaticData<data::TweakableData>("tweakables"));
        store.addParsedStaticData(
            type, std::make_shared<data::TweakableData>("tweakables", Value::map({{"tutorialEnabled", value}})));
    }

    std::vector<std::string> heard;

  private:
    platform::display::EventListener _listener = platform::display::EventListener::keyed(
        this, "pass", [this](platform::display::Event& e) { heard.push_back(e.type()); });
};

TEST_F(TutorialManagerTest, WithTutorialsDisabledAPassActivatesNothingAndSaysNothing)
{
    enabled(false);
    auto& tutorials = TutorialManager::instance();
    int asked = 0;
    tutorials.setStepSource([&asked](TutorialManager& m) {
        ++asked;
        m.addActiveStep("tutorial_intro");
    });
    tutorials.init(true);
    EXPECT_FALSE(tutorials.autoActivate());
    tutorials.activateTutorialSteps();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(tutorials.isTutorialActive());
    EXPECT_THAT(heard, IsEmpty());
    // A step registered anyhow does not make a tutorial active while they are disabled.
    tutorials.addActiveStep("tutorial_intro");
    EXPECT_FALSE(tutorials.isTutorialActive());
    EXPECT_TRUE(tutorials.isTutorialStepActive("tutorial_intro"));
}

TEST_F(TutorialManagerTest, APassActivatesWhatTheStepsSayAndTellsWhetherAShownStepIsNew)
{
    enabled(true);
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    EXPECT_TRUE(tutorials.autoActivate());
    tutorials.activateTutorialSteps(); // no steps yet
    EXPECT_FALSE(tutorials.isTutorialActive());

    tutorials.setStepSource([](TutorialManager& m) { m.addActiveStep("tutorial_hidden", true); });
    tutorials.activateTutorialSteps();
    EXPECT_TRUE(tutorials.isTutorialActive());
    EXPECT_FALSE(tutorials.hasNewTutorialSteps());

    tutorials.setStepSource([](TutorialManager& m) {
        m.addActiveStep("tutorial_intro");
        m.addActiveStep("tutorial_intro");
    });
    tutorials.activateTutorialSteps();
    EXPECT_TRUE(tutorials.hasNewTutorialSteps());
    EXPECT_THAT(heard, ElementsAre("NO_UNVIEWED_TUTORIAL_STEPS", "NO_UNVIEWED_TUTORIAL_STEPS",
                                   "TUTORIAL_STEP_NEWLY_AVAILABLE"));
}

TEST_F(TutorialManagerTest, TheStartScreenOverrideReadsAsTextOnlyWhileItHoldsText)
{
    auto& overrides = TutorialManager::instance().overrides();
    EXPECT_EQ(TutorialManager::instance().overrideText("startScreen"), "");
    overrides.setOverride("startScreen", "worldMapScreen");
    EXPECT_EQ(TutorialManager::instance().overrideText("startScreen"), "worldMapScreen");
    overrides.setOverride("startScreen", Value(3));
    EXPECT_EQ(TutorialManager::instance().overrideText("startScreen"), "");
    overrides.setOverride("startScreen", Value(), true);
    EXPECT_EQ(TutorialManager::instance().overrideText("startScreen"), "");
}

} // namespace
} // namespace rivetfall::tutorial
