/*
 * Checks the logger's line format, its filters by level and by caller, its object hash and its
 * default output to stderr. The fixture points the static sink at a vector, so a test logs first
 * and then compares the collected lines. The switches are static as well, so SetUp opens them and
 * TearDown puts them back; otherwise one test's settings would leak into the next.
 */
#include "tindrel/utils/Debugger.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using tindrel::utils::Debugger;

// Declared outside every namespace, so its short name is also its full name.
struct TopLevelThing {
    virtual ~TopLevelThing() = default;
};

// A class of the same short name as the engine's, in a namespace of the test's own (the real
// one must not be redefined).
namespace loggertest::core {
struct ScreenManager {
    virtual ~ScreenManager() = default;
};
} // namespace loggertest::core

namespace {

class DebuggerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
        Debugger::enabled = true;
        Debugger::verbosity = Debugger::VERBOSITY_ALL;
        Debugger::specificCaller.reset();
    }
    void TearDown() override
    {
        Debugger::setSink(nullptr);
        Debugger::specificCaller.reset();
        Debugger::verbosity = Debugger::VERBOSITY_ALL;
        Debugger::enabled = true;
    }
    std::vector<std::string> lines;
};

} // namespace

TEST_F(DebuggerTest, LineFormatUsesTheShortClassName)
{
    loggertest::core::ScreenManager manager;
    TopLevelThing thing;
    Debugger::log(&manager, "Initializing ScreenManager...");
    Debugger::logWarning(&thing, "two\nlines");
    Debugger::log(nullptr, "from nowhere", "ERROR");
    Debugger::logError(Debugger::classCaller<loggertest::core::ScreenManager>(), "static");
    EXPECT_EQ(lines, (std::vector<std::string>{"[INFO][ScreenManager] Initializing ScreenManager...",
                                               "[WARNING][TopLevelThing] two\nlines", "[ERROR][null] from nowhere",
                                               "[ERROR][ScreenManager] static"}));
}

TEST_F(DebuggerTest, VerbosityAndTheMasterSwitch)
{
    TopLevelThing t;
    struct Case {
        int verbosity;
        std::vector<std::string> levels; // the levels that get through
    };
    // Verbosity 0 passes errors alone, 1 adds warnings and 2 passes all four levels; 7 shows that
    // values above 2 are accepted and act like 2.
    const Case cases[] = {
        {0, {"ERROR"}},
        {1, {"WARNING", "ERROR"}},
        {2, {"INFO", "WARNING", "ERROR", "DEBUG"}},
        {7, {"INFO", "WARNING", "ERROR", "DEBUG"}},
    };
    for (const auto& c : cases) {
        lines.clear();
        Debugger::verbosity = c.verbosity;
        // Lines are compared in order, so each case has to list its levels in the order used here.
        for (const char* level : {"INFO", "WARNING", "ERROR", "DEBUG"})
            Debugger::log(&t, "m", level);
        std::vector<std::string> want;
        for (const auto& l : c.levels)
            want.push_back("[" + l + "][TopLevelThing] m");
        EXPECT_EQ(lines, want) << "verbosity " << c.verbosity;
    }
    lines.clear();
    // The master switch silences even errors, which passed at each verbosity above.
    Debugger::enabled = false;
    Debugger::logError(&t, "m");
    EXPECT_TRUE(lines.empty());
}

// The filter compares the caller itself, not its class: b is of the same class as a and is still
// dropped. A class caller is an identity of its own, so it does not match its instances, nor they
// it.
TEST_F(DebuggerTest, CallerFilterMatchesByIdentity)
{
    TopLevelThing a;
    TopLevelThing b;
    Debugger::specificCaller = Debugger::callerOf(&a);
    Debugger::log(&a, "a");
    Debugger::log(&b, "b");
    Debugger::log(Debugger::classCaller<TopLevelThing>(), "class");
    EXPECT_EQ(lines, (std::vector<std::string>{"[INFO][TopLevelThing] a"}));

    lines.clear();
    Debugger::specificCaller = Debugger::classCaller<TopLevelThing>();
    Debugger::log(&a, "instance");
    Debugger::log(Debugger::classCaller<TopLevelThing>(), "class");
    EXPECT_EQ(lines, (std::vector<std::string>{"[INFO][TopLevelThing] class"}));
}

TEST_F(DebuggerTest, ObjectMemoryHash)
{
    // Both objects are alive at the same time, so they cannot share an address.
    TopLevelThing a;
    TopLevelThing b;
    EXPECT_FALSE(Debugger::getObjectMemoryHash(nullptr).has_value());
    EXPECT_EQ(Debugger::getObjectMemoryHash(&a), Debugger::getObjectMemoryHash(&a));
    EXPECT_NE(Debugger::getObjectMemoryHash(&a), Debugger::getObjectMemoryHash(&b));
    EXPECT_EQ(Debugger::getObjectMemoryHash(&a)->front(), '@');
}

namespace {
struct Named {
    virtual ~Named() = default;
    int name = 0;
};
struct Counted {
    virtual ~Counted() = default;
    int count = 0;
};
struct Both : Named, Counted {};
} // namespace

TEST_F(DebuggerTest, ObjectMemoryHashIsTheSameThroughEveryBaseOfOneObject)
{
    Both both;
    const Named* asNamed = &both;
    const Counted* asCounted = &both;
    // Equal hashes mean something only if the two base pointers really differ, so the test stops
    // here if they do not.
    ASSERT_NE(static_cast<const void*>(asNamed), static_cast<const void*>(asCounted));
    EXPECT_EQ(Debugger::getObjectMemoryHash(asNamed), Debugger::getObjectMemoryHash(asCounted));
    EXPECT_EQ(Debugger::getObjectMemoryHash(asCounted), Debugger::getObjectMemoryHash(&both));
}

TEST(DebuggerDefaultOutputTest, WritesTheWholeLineThroughNulCharacters)
{
    Debugger::setSink(nullptr);
    testing::internal::CaptureStderr();
    // The explicit lengths carry the text past the NUL, where a plain C string would end: 6 + 1 +
    // 5 = 12 bytes here, and 13 for the prefix plus 12 plus the line feed = 26 below.
    Debugger::log(nullptr, std::string("before\0after", 12));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, std::string("[INFO][null] before\0after\n", 26));
}
