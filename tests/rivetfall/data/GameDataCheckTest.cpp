/*
 * Runs the content check over a folder of game data and compares its report and error list with
 * what is expected. The check works in stages: loading reads the files and gathers errors instead
 * of stopping at the first, and drawing then picks agents for mission steps and adds its errors to
 * the same result. Broken content is made by copying the fixture folder to a temporary one and
 * changing one file there, so the fixtures stay untouched. Loaded records live in a global store,
 * which has to be emptied before content is loaded again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "rivetfall/data/GameDataCheck.hpp"
#include "tindrel/utils/Debugger.hpp"

using rivetfall::data::GameDataCheck;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The environment variable must be set before the tests run and must name the folder that holds
// rivetfall/content.
std::string fixtureContent()
{
    return std::string(std::getenv("RIVETFALL_TEST_FIXTURES")) + "/rivetfall/content";
}

class GameDataCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The records name reward and action classes, so the game's own object constructor has to
        // be in place before anything is loaded.
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorAndroid>());
        // The store logs every record it adds.
        _logging = tindrel::utils::Debugger::enabled;
        // The switch is global, so its old value is kept and put back in TearDown for tests that
        // run later in the same process.
        tindrel::utils::Debugger::enabled = false;
    }
    void TearDown() override
    {
        rivetfall::testing::tearDownEngineState();
        tindrel::utils::Debugger::enabled = _logging;
        // The folder name is set only by contentWith; tests that read the fixtures directly have
        // nothing to delete.
        if (!_folder.empty())
            std::filesystem::remove_all(_folder);
    }

    /// A copy of the fixture content in a folder of this test's own, with one file replaced.
    std::string contentWith(const std::string& path, const std::string& text)
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_'); // a parameterised test's name holds its case
        // Test name and process id together keep tests that run at the same time in separate
        // processes out of each other's folders. The name is the same for the whole test, so a
        // second call within one test wipes the folder of the first.
        _folder = (std::filesystem::temp_directory_path() /
                   ("rivetfall-datacheck-" + name + "-" + std::to_string(::getpid())))
                      .string();
        // A folder left by an earlier run has to go first, because the copy below does not
        // overwrite files that exist.
        std::filesystem::remove_all(_folder);
        std::filesystem::copy(fixtureContent(), _folder, std::filesystem::copy_options::recursive);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the folder is returned and loaded.
        std::ofstream(_folder + "/" + path, std::ios::trunc) << text;
        return _folder;
    }

    /// A copy of the fixture content with one text of one file replaced.
    std::string contentEditing(const std::string& path, const std::string& from, const std::string& to)
    {
        std::ifstream in(fixtureContent() + "/" + path);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = text.find(from);
        // An ASSERT cannot be used in a function that returns a value. The test is marked as
        // failed here and goes on with the file unchanged, since replace would throw on npos.
        EXPECT_NE(at, std::string::npos) << from << " is not in " << path;
        // Only the first match is replaced, so the text must be long enough to hit the intended
        // place.
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return contentWith(path, text);
    }

private:
    std::string _folder;
    bool _logging = true;
};

} // namespace

TEST_F(GameDataCheckTest, EachFileListsItsRecordsWithTheirClassesAndGoodContentHasNoError)
{
    const auto result = GameDataCheck::load(fixtureContent());
    EXPECT_TRUE(result.errors.empty()) << GameDataCheck::format(result);
    const std::string report = GameDataCheck::format(result);
    // Each file is a line of its own, followed by its records, indented by two spaces and in file
    // order.
    EXPECT_THAT(report, HasSubstr("data/robots.json\n  basebot [class RobotData]\n  zapbot [class RobotData]\n"));
    EXPECT_THAT(report, HasSubstr("data/worlds/world1.json\n  world1 [class WorldData]\n  mission1 [class MissionData]\n"));
    EXPECT_THAT(report, HasSubstr("data/agents.json\n  grunt [class AgentData]\n  sparky [class AgentData]\n"));
    EXPECT_THAT(report, testing::EndsWith("0 errors\n"));
    EXPECT_EQ(result.files.size(), 10u);
}

TEST_F(GameDataCheckTest, BadRecordsAreReportedPerFileAndTheOtherFilesStillLoad)
{
    auto result = GameDataCheck::load(contentWith("data/agents.json", R"({"idle": {"avaiableBotTypes": []}})"));
    // The pools still name grunt and sparky, which this replacement removes, yet only the load
    // error is listed. A file that fails to load does not bring follow-on errors about references
    // to its records.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_THAT(result.errors[0], HasSubstr("data/agents.json] is not valid: AgentData [idle] does not contain any behaviours!"));
    // The last file still has records, so loading went on after the bad one.
    EXPECT_FALSE(result.files.back().records.empty());
}

TEST_F(GameDataCheckTest, AnEquipmentWithoutAttachmentPointsAndAMissingFileAreErrors)
{
    const std::string dir = contentWith("data/botEquipment.json", R"({"ghostHat": {"attachmentPoints": []}})");
    // The file is deleted from the copy, which must therefore be made first.
    std::filesystem::remove(dir + "/data/storeItems.json");
    const auto result = GameDataCheck::load(dir);
    ASSERT_EQ(result.errors.size(), 2u);
    // The missing file comes first although it was removed last: errors follow the order in which
    // the files are loaded, not the order of the edits.
    EXPECT_THAT(result.errors[0], HasSubstr("data/storeItems.json] cannot be read: no such file"));
    EXPECT_THAT(result.errors[1], HasSubstr("BotEquipmentData [ghostHat] has no attachment points."));
}

TEST_F(GameDataCheckTest, SeededDrawsListEachStepsPicksAndAnUncoveredLevelIsAnError)
{
    auto result = GameDataCheck::load(fixtureContent());
    // The arguments are the seed, the picks for each step and the player level. Two steps with two
    // picks give four lines. Step 2 names sparky as its agent, so both its picks are the same;
    // step 1 picks through the pool for level 2.
    EXPECT_THAT(GameDataCheck::draws(11, 2, 2, result), ElementsAre("mission1 step 1: agent sparky level 1", "mission1 step 1: agent grunt level 0",
                            "mission1 step 2: agent sparky level 5", "mission1 step 2: agent sparky level 5"));
    EXPECT_TRUE(result.errors.empty());
    // The store must be emptied here, as the second load reads the same records again.
    tindrel::data::StaticDataManager::dispose();
    // Without this entry the pool levels cover only 0 to 4. Loading finds nothing wrong with that;
    // the gap shows only when a step draws for level 6.
    auto uncovered = GameDataCheck::load(contentEditing("data/tweakables.json",
                                                        R"(, {"minLevel": 5, "poolName": "veteranLevels"})", ""));
    EXPECT_TRUE(uncovered.errors.empty()) << GameDataCheck::format(uncovered);
    GameDataCheck::draws(11, 2, 6, uncovered);
    // Two picks were asked for, but the error is listed once. Step 2 adds none because it names
    // its agent and needs no pool.
    EXPECT_THAT(uncovered.errors, ElementsAre("mission1 step 1: No entry of agentPoolLevels covers player level [6]."));
}

namespace {

/// Content that loads record by record but stops a fight or a mission run: one text of one file
/// of the fixture content replaced, and the errors the check gives for it.
struct BrokenContent {
    // This becomes part of the test's name, so it may hold only letters, digits and underscores
    // and must differ from the other cases.
    const char* name;
    const char* file;
    // It must match the fixture file character for character, line breaks and indentation
    // included, or contentEditing fails the test.
    const char* from;
    const char* to;
    std::vector<std::string> errors;
};

// GoogleTest finds this by argument lookup and prints the case by its name instead of dumping the
// bytes of the struct.
void PrintTo(const BrokenContent& broken, std::ostream* out)
{
    *out << broken.name;
}

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GameDataCheckBrokenContentTest : public GameDataCheckTest, public testing::WithParamInterface<BrokenContent> {};

} // namespace

TEST_P(GameDataCheckBrokenContentTest, WhatWouldStopAFightIsAnErrorNamingTheFileTheRecordAndThePlace)
{
    const BrokenContent& broken = GetParam();
    const auto result = GameDataCheck::load(contentEditing(broken.file, broken.from, broken.to));
    // The whole list is compared, so extra errors fail as well. An emptied easyAgents, for
    // example, is reported once, though two other pools name it.
    EXPECT_EQ(result.errors, broken.errors);
}

// Each case breaks one place and leaves the JSON valid, so the files still load and the error
// comes from checking the content. The last case puts an empty actions list in front and moves the
// old list under a key named unread; the first match is in grunt, hence grunt.behaviours[0]. A
// pool whose only entry has weight 0 gives the same error as an empty pool, because neither has
// anything to draw.
INSTANTIATE_TEST_SUITE_P(
    Content, GameDataCheckBrokenContentTest,
    testing::Values(
        BrokenContent{"AnUnknownBotType", "data/agents.json", R"("avaiableBotTypes": ["zapbot", "basebot"])",
                      R"("avaiableBotTypes": ["zapbot", "tankbot"])",
                      {"data/agents.json: sparky.avaiableBotTypes[1]: unknown robot type [tankbot]"}},
        BrokenContent{"NoAgentPools", "data/agentPools.json", R"("beginnerLevels": [{"id": "easyAgents"}],
  "veteranLevels": [{"id": "easyAgents"}, {"id": "hardAgents", "weight": 2}],
  "easyAgents": [{"id": "grunt", "weight": 3}, {"id": "sparky"}],
  "hardAgents": [{"id": "sparky"}])",
                      "",
                      {"data/tweakables.json: tweakables.agentPoolLevels[0].poolName: unknown pool [beginnerLevels]",
                       "data/tweakables.json: tweakables.agentPoolLevels[1].poolName: unknown pool [veteranLevels]"}},
        BrokenContent{"AnEmptyAgentPool", "data/agentPools.json", R"([{"id": "grunt", "weight": 3}, {"id": "sparky"}])",
                      "[]", {"data/agentPools.json: easyAgents: no entry to draw; a pick from it stops the fight"}},
        BrokenContent{"APoolOfWeightZero", "data/agentPools.json", R"("hardAgents": [{"id": "sparky"}])",
                      R"("hardAgents": [{"id": "sparky", "weight": 0}])",
                      {"data/agentPools.json: hardAgents: no entry to draw; a pick from it stops the fight"}},
        BrokenContent{"APoolOfAnUnknownAgent", "data/agentPools.json", R"({"id": "grunt", "weight": 3})",
                      R"({"id": "grunts", "weight": 3})",
                      {"data/agentPools.json: easyAgents[0].id: unknown agent [grunts]"}},
        BrokenContent{"EmptyAgentPoolLevels", "data/tweakables.json",
                      R"([{"minLevel": 0, "maxLevel": 4, "poolName": "beginnerLevels"}, )"
                      R"({"minLevel": 5, "poolName": "veteranLevels"}])",
                      "[]",
                      {"data/tweakables.json: tweakables.agentPoolLevels: empty; a step that picks its agent by the "
                       "player's level finds no pool"}},
        BrokenContent{"AMissingTuningValue", "data/tweakables.json", R"("chainMultiplier": 12, )", "",
                      {"data/tweakables.json: tweakables.baseScoreFormula.chainMultiplier: missing; the game reads it "
                       "as a number"}},
        BrokenContent{"AnUnknownRewardClass", "data/worlds/world1.json", R"("steps": [{"numBots": 1},)",
                      R"("steps": [{"numBots": 1, )"
                      R"("rewards": [{"classType": "com.quorvane.rivetfall.data.reward.Nowhere"}]},)",
                      {"data/worlds/world1.json: mission1.steps[0].rewards[0]: Unable to create object with classType "
                       "[com.quorvane.rivetfall.data.reward.Nowhere]. Please make sure its been added to the object "
                       "constructor."}},
        BrokenContent{"ARewardThatIsNoReward", "data/worlds/world1.json", R"("totalMoves": 20,)",
                      R"("totalMoves": 20, )"
                      R"("rewards": [{"classType": "com.quorvane.rivetfall.game.agent.WaitAgentAction", )"
                      R"("args": [1]}],)",
                      {"data/worlds/world1.json: mission1.rewards[0]: Object with classType "
                       "[com.quorvane.rivetfall.game.agent.WaitAgentAction] is not a mission reward."}},
        BrokenContent{"AStepOfAnUnknownAgent", "data/worlds/world1.json", R"({"agentKey": "sparky"})",
                      R"({"agentKey": "spark"})",
                      {"data/worlds/world1.json: mission1.steps[1].agentSelectArgs.agentKey: unknown agent [spark]"}},
        BrokenContent{"ABehaviourWithoutActions", "data/agents.json", R"("behaviours": [{"actions": [)",
                      R"("behaviours": [{"actions": [], "unread": [)",
                      {"data/agents.json: grunt.behaviours[0]: A behaviour of an agent has no actions."}}),
    [](const testing::TestParamInfo<BrokenContent>& info) { return std::string(info.param.name); });

TEST_F(GameDataCheckTest, EmptyTweakablesNameEveryValueTheRulesCannotDoWithout)
{
    // The tweakables record itself is kept but has no members, so the file loads and each needed
    // value is reported on its own.
    const auto result = GameDataCheck::load(contentWith("data/tweakables.json", R"({"tweakables": {}})"));
    ASSERT_EQ(result.errors.size(), 14u) << GameDataCheck::format(result);
    EXPECT_EQ(result.errors.front(),
              "data/tweakables.json: tweakables.baseScoreFormula.tileScores: missing; the game reads it as a list");
    EXPECT_THAT(result.errors, testing::Contains("data/tweakables.json: tweakables.kelvoMode.koBonus: missing; the "
                                                 "game reads it as a whole number"));
    // The modifiers are reported by the place of the first entry that cannot be found, not as a
    // missing value of some type like the two above.
    EXPECT_THAT(result.errors, testing::Contains("data/tweakables.json: tweakables.elementalModifiers: Could not find "
                                                 "TweakableData at elementalModifiers[0][0]"));
    EXPECT_EQ(result.errors.back(), "data/tweakables.json: tweakables.agentPoolLevels: empty; a step that picks its "
                                    "agent by the player's level finds no pool");
}
