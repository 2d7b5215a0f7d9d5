/*
 * Plays whole missions through MissionSimulation on game data loaded from the fixture folder and
 * checks that a seed fully decides the outcome. SetUp fills the global engine state from that
 * folder and TearDown empties it again. The tests compare the text of a result, either directly or
 * folded into one checksum over a thousand runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "rivetfall/data/GameDataCheck.hpp"
#include "rivetfall/data/MissionSimulation.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/utils/Debugger.hpp"

using rivetfall::data::GameDataCheck;
using rivetfall::data::MissionSimulation;
using testing::HasSubstr;

namespace {

class MissionSimulationTest : public testing::Test {
  protected:
    void SetUp() override
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorAndroid>());
        // The store logs every record it adds.
        _logging = tindrel::utils::Debugger::enabled;
        tindrel::utils::Debugger::enabled = false;
        // The environment variable must be set, because a std::string cannot be built from a null
        // pointer.
        const auto loaded =
            GameDataCheck::load(std::string(std::getenv("RIVETFALL_TEST_FIXTURES")) + "/rivetfall/missions");
        // A failed load skips the test body, but TearDown still runs and restores the logging.
        ASSERT_TRUE(loaded.errors.empty()) << GameDataCheck::format(loaded);
    }
    void TearDown() override
    {
        tindrel::analytics::AnalyticsManager::dispose();
        rivetfall::testing::tearDownEngineState();
        tindrel::utils::Debugger::enabled = _logging;
    }

  private:
    bool _logging = true;
};

// Takes the hash so far and returns it with the text folded in, so calls can be chained. The bytes
// are read as unsigned to keep those above 127 from being sign-extended, and the product wraps at
// 64 bits as FNV-1a expects.
std::uint64_t fnv1a(std::uint64_t hash, const std::string& text)
{
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace

TEST_F(MissionSimulationTest, AThousandSeededRunsGiveThePinnedChecksum)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        // Even seeds play mission1 and odd ones mission2, while each seed divisible by 3 passes
        // false. Seed 3 is thus mission2 with false and seed 4 is mission1 with true; six seeds in
        // a row cover all the pairings.
        const auto result = MissionSimulation::run(seed % 2 == 0 ? "mission1" : "mission2", seed, seed % 3 != 0);
        hash = fnv1a(hash, result.text());
    }
    // Any change to a draw, a rule or the wording of the text changes this number, and so does the
    // order of the seeds.
    EXPECT_EQ(hash, 13182029466414355368ULL);
}

TEST_F(MissionSimulationTest, TheSameSeedReplaysTheSameRunAndAnotherSeedDrawsAnother)
{
    const auto first = MissionSimulation::run("mission1", 42, true).text();
    EXPECT_EQ(MissionSimulation::run("mission1", 42, true).text(), first);
    bool differs = false;
    // Two seeds may happen to give the same run, so up to ten others are tried and one difference
    // is enough.
    for (std::uint64_t seed = 43; seed < 53 && !differs; ++seed)
        differs = MissionSimulation::run("mission1", seed, true).text() != first;
    EXPECT_TRUE(differs);
    EXPECT_THAT(first, HasSubstr("step 2 MissionRewardSelector"));
}

TEST_F(MissionSimulationTest, AnUnknownMissionIsReportedByName)
{
    EXPECT_THAT(
        [] { MissionSimulation::run("nowhere", 1, true); },
        testing::ThrowsMessage<platform::runtime::Error>(testing::StrEq("No mission [nowhere] in the game data.")));
}
