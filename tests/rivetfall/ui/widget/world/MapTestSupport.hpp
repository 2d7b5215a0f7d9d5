/*
 * Builds region maps out of short text grids and plays taps on them, without real assets or
 * loading. Constructing a MapWorld installs the registry, the loader, the fake assets and the
 * layouts of the road pieces and the node button. A test then stores a region with storeRegion(),
 * which refers to those layouts by name, creates it with build(), which also puts it on the stage,
 * and touches it with tap() or tapNode(). Much of this setup is global, so the destructor clears
 * what would otherwise reach the next test.
 */
#pragma once
// The world for the map's tests: the screen layers and game loop of ScreenWorld, the game's
// registry with FixedCondition, fake assets, and small layouts of road pieces, node buttons and
// regions, with a region record and a player holding missions.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/MissionNode.hpp"
#include "rivetfall/data/RegionData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/WorldInfo.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/widget/world/RegionWidget.hpp"
#include "tindrel/core/ILayoutAssetLoader.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"

namespace rivetfall::ui::widget::world::testing {

// Reports completion before load() returns, so whatever waits for a layout's assets goes on within
// the same call and a test needs no extra frames for loading. Nothing is really loaded, so there
// is nothing to unload.
class InstantLoader : public tindrel::core::ILayoutAssetLoader {
  public:
    void load(const std::vector<std::string>&, Completion onComplete) override { onComplete(); }
    void unloadAssets(const std::vector<std::string>&, bool) override {}
};

/// A road piece of the cell size with the sides, its two looks quads centred on its origin.
inline std::string pieceLayout(const std::string& sides, int cell)
{
    // The quads start at minus half the cell, so a cell of 64 covers -32 to 32 around the origin.
    // The division is in whole numbers, so an odd cell would be off centre by half a unit.
    const std::string half = std::to_string(-cell / 2), size = std::to_string(cell);
    const auto look = [&](const std::string& id) {
        return R"({"id": ")" + id + R"(", "classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "x": )" + half +
               R"(, "y": )" + half + R"(, "width": )" + size + R"(, "height": )" + size + "}";
    };
    // The sides go into directionCode unchanged. The two looks have the same size and place, so
    // they differ by id alone.
    return R"({"id": "piece", "classType": "com.quorvane.rivetfall.ui.widget.world.PathComponentSprite",
        "directionCode": ")" +
           sides + R"(", "items": [)" + look("active") + "," + look("inactive") + "]}";
}

// Fixture for one map test. What it stores and registers has to exist before build() is called,
// because a region's layout names the other layouts instead of containing them.
class MapWorld : public tindrel::ui::testing::ScreenWorld {
  public:
    MapWorld()
    {
        // Extends the game's registry by one class, so layouts and data can use both the real
        // classes and the test's condition.
        struct Constructor : core::CustomObjectConstructorCore {
            Constructor()
            {
                // Registered under the condition's own key, with a constructor that takes the
                // configured Value.
                registerClassType(tindrel::core::ClassType::of<rivetfall::testing::FixedCondition>(
                    rivetfall::testing::FixedCondition::KEY,
                    tindrel::core::ClassType::constructor<rivetfall::testing::FixedCondition,
                                                          platform::runtime::Value>()));
            }
        };
        // Installed ahead of the layouts below, so nothing can be created from them with another
        // registry or loader.
        tindrel::Engine::setObjectConstructor(std::make_shared<Constructor>());
        tindrel::core::LayoutManager::setAssetLoader(std::make_shared<InstantLoader>());
        assets->add("node", 40, 40);
        assets->add("icon", 20, 20);
        assets->add("btn", 60, 30);
        assets->add("textures/shared/main_menu.atf:pin_wheel_spinner", 50, 50);
        // Rules with small numbers: five lives, one second between lives, and a flat score of 10
        // per tile with multipliers of 1.
        rivetfall::testing::addRecord<data::TweakableData>("tweakables", R"({"maxLives": 5, "millisBetweenLives": 1000,
            "startingWorld": "w1",
            "baseScoreFormula": {"tileScores": [{"maxIndex": 99, "score": 10}], "fusionTileScoreBonus": [0],
                "chainMultiplier": 1, "botsBeatMultiplier": 1}})");
        // Pairs of a layout name and the sides its road piece opens to. The name is what a
        // region's pathImages refer to, and it need not equal the sides, as "h" for "lr" shows.
        // The cell of 64 matches the tileWidth that storeRegion() writes.
        for (const auto& [name, sides] : std::vector<std::pair<std::string, std::string>>{{"h", "lr"},
                                                                                          {"v", "ud"},
                                                                                          {"tee", "lrd"},
                                                                                          {"l", "l"},
                                                                                          {"r", "r"},
                                                                                          {"u", "u"},
                                                                                          {"d", "d"},
                                                                                          {"lu", "lu"},
                                                                                          {"ld", "ld"},
                                                                                          {"ru", "ru"},
                                                                                          {"rd", "rd"},
                                                                                          {"urd", "urd"},
                                                                                          {"lud", "lud"}})
            storeRoot(name, pieceLayout(sides, 64));
        // The pivot of 20, 20 is the middle of the 40 by 40 asset registered above.
        storeRoot("node", R"({"id": "node", "classType": "com.quorvane.rivetfall.ui.widget.world.MapNodeButton",
            "upAsset": "node", "pivotX": 20, "pivotY": 20})");
    }
    // These are static and would outlive the fixture, so the next test would start with this one's
    // player, mission lookup, tutorial and texts.
    ~MapWorld()
    {
        data::MissionNode::setMissionInfoLookup(nullptr);
        data::player::PlayerInfo::setCurrent(nullptr);
        tutorial::TutorialManager::dispose();
        tindrel::utils::Localization::dispose();
    }

    /// A region layout over the grids: every node character names a node of that name.
    void storeRegion(const std::string& name, const std::vector<std::string>& pathGrid,
                     const std::vector<std::string>& nodeGrid, const std::string& pathImages,
                     const std::string& nodeImages = "")
    {
        // Turns the rows into a JSON array of strings; {"ab", "c"} becomes ["ab","c"]. The text
        // starts as a single bracket, so a length above 1 means that a row is already in and a
        // comma is due. Rows are not escaped and must not contain quotes or backslashes.
        const auto list = [](const std::vector<std::string>& rows) {
            std::string out = "[";
            for (const auto& row : rows)
                out += (out.size() > 1 ? "," : "") + ("\"" + row + "\"");
            return out + "]";
        };
        std::string nodes = nodeImages;
        // A caller who passes nodeImages has it used as it is. Otherwise the entries are derived
        // from the grid.
        if (nodes.empty()) {
            // Each character other than a space gets one entry. The search for its quoted key
            // skips repeats, so the rows "a b" and "a" give one entry for a and one for b, both
            // with the layout "node".
            for (const auto& row : nodeGrid)
                for (const char c : row)
                    if (c != ' ' && nodes.find(std::string("\"") + c + "\":") == std::string::npos)
                        nodes += (nodes.empty() ? "" : ",") +
                                 (std::string("\"") + c + R"(": {"layout": "node", "name": ")" + c + "\"}");
            nodes = "{" + nodes + "}";
        }
        // The path and node layers are moved by 32, half a tile, so a piece centred on the origin
        // of the first cell covers 0 to 64.
        storeRoot(name, R"({"id": ")" + name + R"(", "classType": "com.quorvane.rivetfall.ui.widget.world.RegionWidget",
            "tileWidth": 64, "pathGrid": )" +
                            list(pathGrid) + R"(, "pathImages": )" + pathImages + R"(, "nodeGrid": )" + list(nodeGrid) +
                            R"(, "nodeImages": )" + nodes + R"(, "items": [
            {"id": "pathLayer", "classType": "com.quorvane.tindrel.ui.SpriteBase", "x": 32, "y": 32},
            {"id": "nodeLayer", "classType": "com.quorvane.tindrel.ui.SpriteBase", "x": 32, "y": 32},
            {"id": "robotIcon", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "icon"},
            {"id": "repairBtn", "classType": "com.quorvane.tindrel.ui.widget.ButtonBase", "upAsset": "btn"}]})");
    }

    // Null if the stored layout's root is not a RegionWidget. Otherwise the region joins the
    // stage, where the touch processor can find it.
    std::shared_ptr<RegionWidget> build(const std::string& name)
    {
        auto widget =
            std::dynamic_pointer_cast<RegionWidget>(tindrel::core::LayoutManager::instance().createLayout(name));
        if (widget)
            stage->addChild(widget);
        return widget;
    }

    void tap(double x, double y)
    {
        // The touch begins and ends on the same spot, with no movement between that could make it
        // a drag.
        platform::display::ScriptedTouchSource script({{0, 0, "began", x, y}, {0, 0, "ended", x, y}});
        script.advanceTime(0, touches);
        // Runs frames of a sixtieth of a second until no queued change is left, so the whole tap
        // has been processed when this returns.
        while (touches.queuedChanges() > 0)
            touches.advanceTime(1.0 / 60);
    }
    /// A tap on the middle of the node's button.
    void tapNode(const RegionWidget& widget, const std::string& node)
    {
        // The node must exist in the region, as the button is used without a check.
        const auto button = widget.nodeButtonNamed(node);
        // Tapping takes stage coordinates, so the offsets of the layer and the region have to be
        // included.
        const auto at = button->localToGlobal({0, 0});
        tap(at.x, at.y);
    }

    // Bound to the stage of the base class, which is constructed before this member and destroyed
    // after it.
    platform::display::TouchProcessor touches{stage};
};

} // namespace rivetfall::ui::widget::world::testing
