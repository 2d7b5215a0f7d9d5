// The started game's frame against a golden image, for the content tests that draw in a window.
#pragma once

#include <string>

#include "content/StartedGame.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/gl/GLTestSupport.hpp"

namespace content::testing {

/// Draws the frame now and compares it with tests/fixtures/golden/GOLDEN: at most
/// differingPixels pixels may have a channel off by more than 3. A frame that does not match is
/// written beside the other test output as <golden>.actual.png.
inline platform::display::GoldenImage::Comparison drawnFrameAgainstGolden(StartedGame& game, const std::string& golden,
                                                                          int differingPixels)
{
    using namespace platform::display;
    game.framework().drawFrame();
    return GoldenImage::compareWithFile(Screenshot::capture(*game.framework().context()),
                                        gltest::fixturePath("golden/" + golden), gltest::goldenOutputDirectory(), 3,
                                        differingPixels);
}

} // namespace content::testing
