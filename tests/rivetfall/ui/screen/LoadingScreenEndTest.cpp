/*
 * Runs the last step of loading and checks which screens it leaves on each layer. A test first
 * sets the version answer and, where needed, an active tutorial, then finishes the load and lists
 * the layers by layout name. Versions decide between a blocking dialog, an offer and none, while
 * the tutorial decides where the game starts. These settings live in shared singletons that the
 * fixture resets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/tutorial/TutorialStepData.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/screen/LoadingScreen.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/remote/VersionManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::screen {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tindrel::remote::VersionManager;
using tutorial::TutorialManager;

const std::string GAME = "SCREEN_LAYER_GAME";
const std::string MENU = "SCREEN_LAYER_MENU";
const std::string DIALOG = "SCREEN_LAYER_DIALOG";
const std::string TUTORIAL = "SCREEN_LAYER_TUTORIAL";

/// The end of the load on the screen layers: the game's registry, the first screens, the
/// tutorial's screens and the two update dialogs as preloaded layouts, a stand-in for the
/// loading screen on the game layer, and a version check whose answer the test gives.
class LoadingScreenEndTest : public tindrel::ui::testing::ScreenWorld, public ::testing::Test {
  protected:
    LoadingScreenEndTest()
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<core::CustomObjectConstructorCore>());
        tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
            "localizationDatabase", Value::parse(R"({"dictionary": {"FORCE_UPDATE_MESSAGE": "Update to play",
                "AVAILABLE_UPDATE_MESSAGE": "An update is out"}})")));
        assets->add("btn", 100, 40);
        const std::string screen = "com.quorvane.tindrel.ui.screen.ScreenBase";
        // The first screens as plain screens: the game's own need their robots, items and sequence.
        storeRoot("homeScreen", R"({"classType": ")" + screen + R"(", "id": "homeScreen"})");
        storeRoot("botSelectionScreen", R"({"classType": ")" + screen + R"(", "id": "botSelectionScreen"})");
        storeRoot("tutorialScreen", R"({"classType": ")" + screen + R"(", "id": "tutorialScreen"})");
        storeRoot("worldMapScreen", R"({"classType": ")" + screen + R"(", "id": "worldMapScreen"})");
        // The two dialogs are alike except that the second has a btnNo, placed at 120 to clear the
        // 100 wide yes button.
        for (const auto& [name, buttons] : {std::pair<std::string, int>{"oneButtonDialog", 1}, {"twoButtonDialog", 2}})
            storeRoot(name, R"({"classType": "com.quorvane.tindrel.ui.dialog.DialogBase", "id": ")" + name +
                                R"(", "items": [
                {"classType": "com.quorvane.tindrel.ui.widget.TextField", "id": "content", "width": 300, "height": 50},
                {"classType": "com.quorvane.tindrel.ui.widget.TextButtonBase", "id": "btnYes", "upAsset": "btn"})" +
                                (buttons == 2 ? R"(, {"classType": "com.quorvane.tindrel.ui.widget.TextButtonBase",
                                                   "id": "btnNo", "upAsset": "btn", "x": 120})"
                                              : std::string()) +
                                "]}");
        // Has to follow the storing of the layouts, so that the end of loading can create each
        // screen by name.
        tindrel::core::LayoutManager::instance().preload(platform::runtime::Function::keyed(this, "preloaded", [] {}),
                                                         {},
                                                         {"homeScreen", "botSelectionScreen", "tutorialScreen",
                                                          "worldMapScreen", "oneButtonDialog", "twoButtonDialog"});
        // Puts a tweakables record in place with tutorials off, so a test without a tutorial needs
        // no setup for it.
        tutorialsEnabled(false);
        manager().pushScreen(GAME, standIn);
    }
    // These are shared by the whole program. Clearing them keeps a version answer, an active step
    // or the texts from reaching the next test.
    ~LoadingScreenEndTest() override
    {
        core::Rivetfall::destroyInstance();
        TutorialManager::dispose();
        tindrel::utils::Localization::dispose();
    }

    // Can be called again within one test to switch tutorials over.
    void tutorialsEnabled(bool enabled)
    {
        auto& store = tindrel::data::StaticDataManager::instance();
        // The old record is removed before the new one is added under the same name. On a first
        // call there may be none, so its presence is checked.
        if (store.hasStaticData<data::TweakableData>("tweakables"))
            store.removeStaticData(tindrel::data::StaticDataClass::of<data::TweakableData>(),
                                   store.getStaticData<data::TweakableData>("tweakables"));
        store.addParsedStaticData(
            tindrel::data::StaticDataClass::of<data::TweakableData>(),
            std::make_shared<data::TweakableData>("tweakables", Value::map({{"tutorialEnabled", enabled}})));
    }
    /// The version check's answer for the client version 1.0.392.
    void versions(const std::string& current, const std::string& minimum)
    {
        VersionManager::VersionData answer;
        answer.clientCurrentVersion = current;
        answer.clientMinVersion = minimum;
        // Must come before the load is finished, which reads the answer. Against 1.0.392, a
        // minimum of 2.0.0 forces an update, a current version of 1.1.0 with minimum 0.0.0 is
        // merely offered, and equal versions give no dialog.
        core::Rivetfall::instance().setVersionManager(std::make_unique<VersionManager>(answer, "1.0.392"));
    }
    /// A tutorial step active, and the start screen named when `startScreen` is not empty.
    void tutorialActive(const std::string& startScreen)
    {
        // The order matters: tutorials are turned on and the step is recorded before the manager
        // is initialised, and the step is activated after that.
        tutorialsEnabled(true);
        // A step that activates at once and never completes.
        rivetfall::testing::addRecord<tutorial::TutorialStepData>(
            "tutorial_intro", R"({"activateConditions": [], "completeConditions": [
                {"classType": "com.quorvane.rivetfall.data.condition.AlwaysFalseCondition", "args": [{}]}]})");
        auto& tutorials = TutorialManager::instance();
        tutorials.init(true);
        tutorials.activateTutorialSteps();
        // Without this override the tutorial is active but leaves the choice of first screen to
        // the normal path.
        if (!startScreen.empty())
            tutorials.overrides().setOverride(TutorialManager::START_SCREEN, startScreen);
    }
    // Enters the load at its end, as if the layouts had just been parsed, and then lets one frame
    // of 16 milliseconds pass so that the screen changes take effect.
    void finishLoading()
    {
        loading.onLayoutsParseComplete();
        tick(16);
    }
    /// The layout names of the screens on the layer, bottom first.
    std::vector<std::string> on(const std::string& layerName)
    {
        std::vector<std::string> names;
        for (const auto& s : layer(layerName)->screens())
            names.push_back(s->name().starts_with(ID_PREFIX) ? s->name().substr(ID_PREFIX.size()) : s->name());
        return names;
    }
    // A screen built from a layout takes its root's id under this prefix.
    static inline const std::string ID_PREFIX = "widget_";
    // Gives an empty text when there is no dialog or it has no content field, so a failed check
    // shows a mismatch instead of a crash.
    std::string dialogText()
    {
        const auto dialog = std::dynamic_pointer_cast<tindrel::ui::dialog::DialogBase>(layer(DIALOG)->currentScreen());
        return dialog && dialog->content() ? dialog->content()->text() : "";
    }

    LoadingScreen loading;
    // Made by its initialiser before the constructor's body runs, which is where it is pushed.
    std::shared_ptr<tindrel::ui::testing::RecordingScreen> standIn = screen("loadingScreen");
};

TEST_F(LoadingScreenEndTest, WithoutUpdatesOrTutorialTheLoadingScreenGivesWayToTheFirstRobotScreen)
{
    versions("1.0.392", "0.0.0");
    finishLoading();
    EXPECT_THAT(on(GAME), IsEmpty());
    EXPECT_THAT(on(MENU), ElementsAre("botSelectionScreen"));
    EXPECT_THAT(on(DIALOG), IsEmpty());
    EXPECT_THAT(on(TUTORIAL), IsEmpty());
    EXPECT_EQ(loading.currentLoadingChunk(), 6);
}

TEST_F(LoadingScreenEndTest, ARequiredUpdateShowsOnlyTheOneButtonDialogOverTheLoadingScreen)
{
    // The client is below the minimum, so the load stops at the dialog: the loading screen stays
    // and no menu appears behind it.
    versions("2.0.0", "2.0.0");
    finishLoading();
    EXPECT_THAT(on(GAME), ElementsAre("loadingScreen"));
    EXPECT_THAT(on(MENU), IsEmpty());
    EXPECT_THAT(on(DIALOG), ElementsAre("oneButtonDialog"));
    EXPECT_EQ(dialogText(), "Update to play");
}

TEST_F(LoadingScreenEndTest, AnAvailableUpdateIsOfferedInTheTwoButtonDialogAfterTheMenuScreen)
{
    versions("1.1.0", "0.0.0");
    finishLoading();
    EXPECT_THAT(on(GAME), IsEmpty());
    EXPECT_THAT(on(MENU), ElementsAre("botSelectionScreen"));
    EXPECT_THAT(on(DIALOG), ElementsAre("twoButtonDialog"));
    EXPECT_EQ(dialogText(), "An update is out");
    // Both screens end up on different layers, so their order can be told only from the recorded
    // events. If the menu's entry were missing, its position would be the end of the list and the
    // comparison would fail.
    const auto menu = std::find(events.begin(), events.end(), "ADDED widget_botSelectionScreen");
    const auto dialog = std::find(events.begin(), events.end(), "ADDED widget_twoButtonDialog");
    ASSERT_NE(dialog, events.end());
    EXPECT_LT(menu, dialog);
}

TEST_F(LoadingScreenEndTest, ATutorialWithAStartScreenStartsThereUnderTheTutorialScreenWithNoMenuAndNoUpdateOffer)
{
    // The same versions bring up an offer in the test above. The empty dialog layer here is
    // therefore due to the tutorial's start screen.
    versions("1.1.0", "0.0.0");
    tutorialActive("worldMapScreen");
    finishLoading();
    EXPECT_THAT(on(GAME), ElementsAre("worldMapScreen"));
    EXPECT_THAT(on(TUTORIAL), ElementsAre("tutorialScreen"));
    EXPECT_THAT(on(MENU), IsEmpty());
    EXPECT_THAT(on(DIALOG), IsEmpty());
}

TEST_F(LoadingScreenEndTest, ATutorialWithoutAStartScreenAddsTheTutorialScreenToTheMenuScreenAndTheUpdateOffer)
{
    versions("1.1.0", "0.0.0");
    // An active tutorial alone holds nothing back: the menu and the offer come as usual, with the
    // tutorial screen added on its own layer.
    tutorialActive("");
    finishLoading();
    EXPECT_THAT(on(GAME), IsEmpty());
    EXPECT_THAT(on(TUTORIAL), ElementsAre("tutorialScreen"));
    EXPECT_THAT(on(MENU), ElementsAre("botSelectionScreen"));
    EXPECT_THAT(on(DIALOG), ElementsAre("twoButtonDialog"));
}

TEST_F(LoadingScreenEndTest, AStartScreenNamedWhileNoTutorialIsActiveIsNeitherLoadedNorShown)
{
    versions("1.0.392", "0.0.0");
    tutorialActive("worldMapScreen");
    // The override set a line earlier is still stored. Turning tutorials off afterwards shows that
    // the start screen depends on an active tutorial and not on the override alone.
    tutorialsEnabled(false);
    EXPECT_EQ(LoadingScreen::tutorialStartScreen(), "");
    finishLoading();
    EXPECT_THAT(on(GAME), IsEmpty());
    EXPECT_THAT(on(TUTORIAL), IsEmpty());
    EXPECT_THAT(on(MENU), ElementsAre("botSelectionScreen"));
}

} // namespace
} // namespace rivetfall::ui::screen
