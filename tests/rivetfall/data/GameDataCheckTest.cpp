#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "rivetfall/data/GameDataCheck.hpp"
#include "tindrel/utils/Debugger.hpp"

using rivetfall::data::GameDataCheck;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

std::string fixtureContent()
{
    return std::string(std::getenv("RIVETFALL_TEST_FIXTURES")) + "/rivetfall/content";
}

class GameDataCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorAndroid>());
        // The store logs every record it adds.
        _logging = tindrel::utils::Debugger::enabled;
        tindrel::utils::Debugger::enabled = false;
    }
    void TearDown() override
    {
        rivetfall::testing::tearDownEngineState();
        tindrel::utils::Debugger::enabled = _logging;
        if (!_folder.empty())
            std::filesystem::remove_all(_folder);
    }

    /// A copy of the fixture content in a folder of this test's own, with one file replaced.
    std::string contentWith(const std::string& path, const std::string& text)
    {
        _folder = (std::filesystem::temp_directory_path() /
                   ("rivetfall-datacheck-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "-" + std::to_string(::getpid())))
                      .string();
        std::filesystem::remove_all(_folder);
        std::filesystem::copy(fixtureContent(), _folder, std::filesystem::copy_options::recursive);
        std::ofstream(_folder + "/" + path, std::ios::trunc) << text;
        return _folder;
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
    EXPECT_THAT(report, HasSubstr("data/robots.json\n  basebot [class RobotData]\n  zapbot [class RobotData]\n"));
    EXPECT_THAT(report, HasSubstr("data/worlds/world1.json\n  world1 [class WorldData]\n  mission1 [class MissionData]\n"));
    EXPECT_THAT(report, HasSubstr("data/agents.json\n  grunt [class AgentData]\n  sparky [class AgentData]\n"));
    EXPECT_THAT(report, testing::EndsWith("0 errors\n"));
    EXPECT_EQ(result.files.size(), 10u);
}

TEST_F(GameDataCheckTest, BadRecordsAreReportedPerFileAndTheOtherFilesStillLoad)
{
    auto result = GameDataCheck::load(contentWith("data/agents.json", R"({"idle": {"avaiableBotTypes": []}})"));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_THAT(result.errors[0], HasSubstr("data/agents.json] is not valid: AgentData [idle] does not contain any behaviours!"));
    EXPECT_FALSE(result.files.back().records.empty());
}

TEST_F(GameDataCheckTest, AnEquipmentWithoutAttachmentPointsAndAMissingFileAreErrors)
{
    const std::string dir = contentWith("data/botEquipment.json", R"({"ghostHat": {"attachmentPoints": []}})");
    std::filesystem::remove(dir + "/data/storeItems.json");
    const auto result = GameDataCheck::load(dir);
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_THAT(result.errors[0], HasSubstr("data/storeItems.json] cannot be read: no such file"));
    EXPECT_THAT(result.errors[1], HasSubstr("BotEquipmentData [ghostHat] has no attachment points."));
}

TEST_F(GameDataCheckTest, SeededDrawsListEachStepsPicksAndAnUncoveredLevelIsAnError)
{
    auto result = GameDataCheck::load(fixtureContent());
    EXPECT_THAT(GameDataCheck::draws(11, 2, 2, result), ElementsAre("mission1 step 1: agent sparky level 1", "mission1 step 1: agent grunt level 0",
                            "mission1 step 2: agent sparky level 5", "mission1 step 2: agent sparky level 5"));
    EXPECT_TRUE(result.errors.empty());
    tindrel::data::StaticDataManager::dispose();
    auto bare = GameDataCheck::load(contentWith("data/tweakables.json", R"({"tweakables": {"agentPoolLevels": []}})"));
    GameDataCheck::draws(11, 2, 6, bare);
    EXPECT_THAT(bare.errors, ElementsAre("mission1 step 1: No entry of agentPoolLevels covers player level [6]."));
}
