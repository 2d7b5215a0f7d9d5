/*
 * Checks that an icon file is either applied to a window in silence or refused with a false result
 * and a single warning. The fixture opens a hidden SDL window and collects the Debugger's lines in
 * a vector, so a test judges a call by its return value together with what was logged.
 */
#include "app/WindowIcon.hpp"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/TempFolder.hpp"
#include "tindrel/utils/Debugger.hpp"

using app::WindowIcon;
using testing_support::TempFolder;
using tindrel::utils::Debugger;

namespace {

std::string fixture(const std::string& relative)
{
    const char* dir = std::getenv("RIVETFALL_TEST_FIXTURES");
    return std::string(dir ? dir : "tests/fixtures") + "/" + relative;
}

/// A hidden window on SDL's video driver of the test run, and the log lines written meanwhile.
class WindowIconTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("icon", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The flag is static and outlives the test, so its old value is kept for TearDown to put
        // back.
        wasEnabled = Debugger::enabled;
        Debugger::enabled = true;
        Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        // The sink captures this fixture; left in place, a later log line would write into a
        // destroyed vector.
        Debugger::setSink(nullptr);
        Debugger::enabled = wasEnabled;
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window = nullptr;
    bool wasEnabled = false;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(WindowIconTest, APictureBecomesTheWindowsIconWithoutAWord)
{
    EXPECT_TRUE(WindowIcon::apply(*window, fixture("assets/textures/dot.png")));
    // The message is evaluated only on failure, so front() is not reached on an empty vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(WindowIconTest, AMissingOrUnreadableIconLeavesTheWindowAsItWasWithAWarning)
{
    TempFolder temp;
    const std::string missing = (temp / "icons/none.png").string();
    const std::string notAPicture = (temp / "icons/text.png").string();
    TempFolder::write(notAPicture, "not a picture");

    EXPECT_FALSE(WindowIcon::apply(*window, missing));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[WARNING][WindowIcon] No window icon: PNG file not found: " + missing);

    // Emptied so that the next count belongs to the second call alone.
    lines.clear();
    EXPECT_FALSE(WindowIcon::apply(*window, notAPicture));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("[WARNING][WindowIcon] No window icon: ")) << lines[0];
}
