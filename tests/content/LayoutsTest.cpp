// The game's layout files as the build copies them, built headless through the layout manager
// with the engine's classes: the dialogs, the reward displays and the first two menu screens
// hold every item their code reads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/BuiltLayouts.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/PngCodec.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/ui/widget/ThreeSliceProgressBar.hpp"

using platform::runtime::Value;
using tindrel::core::LayoutManager;
using tindrel::ui::SpriteBase;
using tindrel::ui::dialog::DialogBase;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::TextButtonBase;
using tindrel::ui::widget::TextField;
using tindrel::ui::widget::ThreeSliceProgressBar;

namespace {

// Builds the game's layouts without a renderer and checks their structure: which layouts exist,
// which items they hold and what their buttons say. The constructor collects the layout names,
// registers a texture for each atlas sprite and loads the game's strings, so the layouts a test
// then creates through the shared LayoutManager find all three in place. Most tests look up items
// by name in the built tree; the board test instead reads the source JSON and uses only the
// registered textures.
class TheGameLayouts : public tindrel::ui::testing::ScreenWorld, public testing::Test {
  protected:
    TheGameLayouts()
    {
        // A static switch, so it holds beyond this fixture; nothing here turns it back on.
        tindrel::utils::Debugger::enabled = false;
        names = content::testing::fileLayouts();
        // The first callback turns an atlas PNG into a texture and the second files each named
        // sprite texture under its name. Only the bitmap's width and height go into the
        // NullTexture, so layouts get real sizes while the pixels are dropped.
        content::testing::addAtlasSprites(
            [](const std::string& png) {
                const auto bitmap = platform::display::PngCodec::readFile(png);
                return std::make_shared<platform::display::NullTexture>(bitmap.width(), bitmap.height());
            },
            [&](const std::string& name, std::shared_ptr<platform::display::Texture> texture) {
                assets->textures[name] = std::move(texture);
            });
        content::testing::useTheGameStrings();
    }
    // The strings are held statically, outside the fixture, so they have to be dropped here or
    // they would carry over into the next test.
    ~TheGameLayouts() override { tindrel::utils::Localization::dispose(); }

    /// The layout built with a plain screen as its root class, for screens whose own class
    /// the game registers later.
    std::shared_ptr<SpriteBase> buildAsPlainScreen(const std::string& name)
    {
        // The suffix keeps the new root apart from the original: for homeScreen it stores
        // homeScreenAsPlainScreen, whose "layout" points back to homeScreen and whose class is
        // ScreenBase. The record must be stored before createLayout asks for it by that name.
        storeRoot(name + "AsPlainScreen",
                  R"({"layout": ")" + name + R"(", "classType": "com.quorvane.tindrel.ui.screen.ScreenBase"})");
        return std::dynamic_pointer_cast<SpriteBase>(LayoutManager::instance().createLayout(name + "AsPlainScreen"));
    }

    std::vector<std::string> names;
};

} // namespace

TEST_F(TheGameLayouts, TheFourteenFilesDefineThePreloadedLayoutsTheDialogsAndTheRewardDisplays)
{
    // Only presence is checked, so further layouts in the files do no harm. A missing name is
    // reported and the loop goes on to the rest.
    for (const char* name :
         {"gameScreen", "homeScreen", "botLabScreen", "botSelectionScreen", "missionSummaryScreen", "blankScreen",
          "worldMapScreen", "regionMapBase", "dialogBackground", "oneButtonDialog", "twoButtonDialog",
          "botBucksRewardDisplay", "thrownBotBucksRewardDisplay", "premiumRewardDisplay",
          "thrownPremiumRewardDisplay", "xpRewardDisplay", "thrownXpRewardDisplay", "itemRewardDisplay",
          "thrownPowerUpItemRewardDisplay", "thrownItemRewardDisplay"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(TheGameLayouts, EveryLayoutMadeOfEngineClassesBuilds)
{
    // Every class of the layout's tree, not only its root's, must be one of the engine's.
    const std::function<bool(const Value&)> engineOnly = [&](const Value& item) {
        // An item without a classType passes here and is judged by its children alone.
        if (item.has("classType") &&
            !tindrel::Engine::objectConstructor().isRegistered(item.get("classType").toString()))
            return false;
        // An item without a list of children ends the recursion, because the loop condition tests
        // isList before it asks for the size.
        const Value items = item.get("items");
        for (std::size_t i = 0; items.isList() && i < items.size(); ++i)
            if (!engineOnly(items.at(i)))
                return false;
        return true;
    };
    std::vector<std::string> built;
    for (const auto& name : names) {
        // Layouts with a class that is not registered are passed over, not failed; the lower bound
        // after the loop limits how many can drop out this way.
        if (!engineOnly(tindrel::data::LayoutData::getLayoutData(name)->data().get("layout")))
            continue;
        EXPECT_NE(LayoutManager::instance().createLayout(name), nullptr) << name;
        built.push_back(name);
    }
    // Without this bound the test would pass even if every layout had been skipped.
    EXPECT_GE(built.size(), 12u);
}

TEST_F(TheGameLayouts, TheOneAndTwoButtonDialogsShowTheUpdateMessagesWithTheirButtons)
{
    // An empty "no" stands for a dialog without a second button, and it both goes to setup and
    // chooses the checks below.
    struct Case {
        std::string layout;
        std::string message;
        std::optional<std::string> no;
    };
    for (const auto& c : {Case{"oneButtonDialog", "FORCE_UPDATE_MESSAGE", std::nullopt},
                          Case{"twoButtonDialog", "AVAILABLE_UPDATE_MESSAGE", "PLAYER_FEEDBACK_SKIP"}}) {
        SCOPED_TRACE(c.layout);
        const auto dialog = std::dynamic_pointer_cast<DialogBase>(LayoutManager::instance().createLayout(c.layout));
        ASSERT_NE(dialog, nullptr);
        // The dialog is on its layer before setup fills it, and it is popped at the end of the
        // pass so that the second case starts without the first dialog.
        manager().pushScreen("SCREEN_LAYER_DIALOG", dialog);
        dialog->setup("", c.message, {}, "BUTTON_UPDATE", {}, c.no);
        EXPECT_TRUE(dialog->isModal);
        ASSERT_NE(dialog->title(), nullptr);
        ASSERT_NE(dialog->content(), nullptr);
        // Compared with the translation of the same key, so a change of wording in the strings
        // file does not break this line, whereas the button captions below are fixed words.
        EXPECT_EQ(dialog->content()->text(), tindrel::utils::Localization::translate(c.message));
        EXPECT_GT(dialog->content()->width(), 400);
        ASSERT_NE(dialog->btnYes(), nullptr);
        EXPECT_EQ(dynamic_cast<TextButtonBase*>(dialog->btnYes())->getText(), "Update");
        if (c.no) {
            ASSERT_NE(dialog->btnNo(), nullptr);
            EXPECT_TRUE(dialog->btnNo()->visible());
            EXPECT_EQ(dynamic_cast<TextButtonBase*>(dialog->btnNo())->getText(), "Skip");
        } else {
            // The button must be absent altogether; a hidden one would fail here.
            EXPECT_EQ(dialog->btnNo(), nullptr);
        }
        manager().popScreen("SCREEN_LAYER_DIALOG", dialog);
    }
}

TEST_F(TheGameLayouts, EachRewardDisplayHoldsTheTextFieldAndIconTheRewardsFill)
{
    // The text member is the name of the field to look up, which differs between the displays:
    // amountTxt, itemNameText or text.
    struct Case {
        std::string layout;
        std::string text;
        bool icon;
    };
    for (const auto& c : {Case{"botBucksRewardDisplay", "amountTxt", true},
                          Case{"thrownBotBucksRewardDisplay", "amountTxt", true},
                          Case{"premiumRewardDisplay", "amountTxt", true},
                          Case{"thrownPremiumRewardDisplay", "amountTxt", true},
                          Case{"xpRewardDisplay", "amountTxt", false},
                          Case{"thrownXpRewardDisplay", "amountTxt", false},
                          Case{"itemRewardDisplay", "itemNameText", true},
                          Case{"thrownPowerUpItemRewardDisplay", "text", true},
                          Case{"thrownItemRewardDisplay", "", true}}) {
        SCOPED_TRACE(c.layout);
        const auto display = std::dynamic_pointer_cast<SpriteBase>(LayoutManager::instance().createLayout(c.layout));
        ASSERT_NE(display, nullptr);
        // A case that names no field skips the text check and can still check its icon.
        if (!c.text.empty()) {
            EXPECT_NE(display->getLayoutItem<TextField>(c.text), nullptr);
        }
        if (c.icon) {
            EXPECT_NE(display->getLayoutItem<SpriteBase>("icon"), nullptr);
        }
    }
}

TEST_F(TheGameLayouts, TheHomeScreenHoldsItsButtonsAndTheRobotPanelWithItsFiveItems)
{
    const auto home = buildAsPlainScreen("homeScreen");
    ASSERT_NE(home, nullptr);
    // The buttons are looked up on the screen itself, but the robot's items on robotPanel, since
    // the game reads them through the panel.
    EXPECT_NE(home->getLayoutItem<ButtonBase>("mapButton"), nullptr);
    EXPECT_NE(home->getLayoutItem<ButtonBase>("optionsBtn"), nullptr);
    const auto panel = home->getLayoutItem<SpriteBase>("robotPanel");
    ASSERT_NE(panel, nullptr);
    for (const char* text : {"robotName", "robotDesc", "xpStats"})
        EXPECT_NE(panel->getLayoutItem<TextField>(text), nullptr) << text;
    EXPECT_NE(panel->getLayoutItem<ThreeSliceProgressBar>("xpBbar"), nullptr);
    EXPECT_NE(panel->getLayoutItem<SpriteBase>("robotContainer"), nullptr);
    // Asked for again as a TextButtonBase, because the caption is read through that type.
    EXPECT_EQ(home->getLayoutItem<TextButtonBase>("mapButton")->getText(), "World Map");
}

TEST_F(TheGameLayouts, TheFirstRobotScreenHoldsOneSlotWithItsButtonTheSpeechAndTheTapHint)
{
    const auto screen = buildAsPlainScreen("botSelectionScreen");
    ASSERT_NE(screen, nullptr);
    const auto slot = screen->getLayoutItem<SpriteBase>("robotDisplay1");
    ASSERT_NE(slot, nullptr);
    // Slot names are numbered from 1, so the absence of the second shows that the screen offers a
    // single robot.
    EXPECT_EQ(screen->getLayoutItem("robotDisplay2"), nullptr);
    EXPECT_NE(slot->getLayoutItem<SpriteBase>("robotContainer"), nullptr);
    EXPECT_NE(slot->getLayoutItem<ButtonBase>("selectBtn"), nullptr);
    EXPECT_NE(screen->getLayoutItem<SpriteBase>("robotSpeech"), nullptr);
    EXPECT_NE(screen->getLayoutItem<SpriteBase>("tapHint"), nullptr);
}

TEST_F(TheGameLayouts, EveryCellOfEveryBoardTheLayoutsHoldHasAClosedTileImage)
{
    // Both the tile table and the boards come from the source content, while the textures they are
    // checked against come from the built atlases.
    const std::string source = RIVETFALL_SOURCE_CONTENT_DIR;
    const Value table = Value::parse(content::testing::readFile(source + "/data/tweakables.json"))
                            .get("tweakables")
                            .get("closedTileTextureLocations");
    int boards = 0;
    // Visits lists and maps at any depth and ignores plain values, so a board is found wherever it
    // is nested. The function is held in a std::function because it calls itself.
    std::function<void(const Value&)> walk = [&](const Value& item) {
        if (item.isList()) {
            for (std::size_t i = 0; i < item.size(); ++i)
                walk(item.at(i));
            return;
        }
        if (!item.isMap())
            return;
        // Matches on the end of the class name, so the package before it does not matter; isString
        // comes first to keep asString away from items without a class.
        if (item.get("classType").isString() && item.get("classType").asString().ends_with(".GameBoard")) {
            ++boards;
            const auto rows = static_cast<std::size_t>(item.get("rows").toInt());
            const auto columns = static_cast<std::size_t>(item.get("columns").toInt());
            SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns));
            // The table may be larger than a board but not smaller. A fatal failure leaves only
            // this call of walk, before the out-of-range row is read, and the search goes on with
            // the remaining items.
            ASSERT_GE(table.size(), rows) << "rows of the closed tile table";
            for (std::size_t row = 0; row < rows; ++row) {
                ASSERT_GE(table.at(row).size(), columns) << "columns of row " << row;
                for (std::size_t column = 0; column < columns; ++column)
                    EXPECT_TRUE(assets->hasTexture("textures/shared/board_FX.atf:tile_blockers_" +
                                                   table.at(row).at(column).asString()))
                        << "cell " << row << "," << column;
            }
        }
        // Runs for boards as well as other maps, so items inside a board are searched too.
        for (const auto& [key, value] : item.asMap())
            walk(value);
    };
    walk(Value::parse(content::testing::readFile(source + "/layouts/screen/gameBoards.json")));
    // Guards against a walk that finds no boards and so checks no cells.
    EXPECT_EQ(boards, 4) << "the battle screen's four board layouts, the largest 8x8";
}
