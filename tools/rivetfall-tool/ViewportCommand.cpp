#include <cmath>
#include <cstdio>
#include <fmt/format.h>

#include "Commands.hpp"
#include "ToolArguments.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "tindrel/TindrelProperties.hpp"

// rivetfall-tool viewport WIDTH HEIGHT [showAll|noBorder]
// Prints "x y width height scale folder" for a native stage of that size, with the game's
// design stage (1280 by 800) and its one content scale (factor 1 up to 800, "shared").
int runViewportCommand(const std::vector<std::string>& args)
{
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: rivetfall-tool viewport WIDTH HEIGHT [showAll|noBorder]\n");
        return 2;
    }
    const int width = ToolArguments::wholeNumber<int>("WIDTH", args[0], 1);
    const int height = ToolArguments::wholeNumber<int>("HEIGHT", args[1], 1);
    bool stretch = false;
    if (args.size() == 3) {
        if (args[2] == "noBorder")
            stretch = true;
        else if (args[2] != "showAll") {
            std::fprintf(stderr, "rivetfall-tool viewport: the mode is showAll or noBorder\n");
            return 2;
        }
    }

    platform::runtime::NativeStage stage(width, height);
    tindrel::TindrelProperties p(true, &stage);
    p.addContentScale(1, 800, "shared");
    p.setStretchToFit(stretch);
    p.setStageWidth(1280);
    p.setStageHeight(800);
    const auto& vp = *p.viewPort();
    // Six decimals are plenty for device pixels and hide binary rounding (-102.39999999999998).
    const auto tidy = [](double v) {
        const double r = std::round(v * 1e6) / 1e6;
        return r == 0 ? 0.0 : r;
    };
    std::printf("%s\n", fmt::format("{} {} {} {} {} {}", tidy(vp.x), tidy(vp.y), tidy(vp.width), tidy(vp.height),
                                    p.scaleFactor(), *p.assetPlatformPath)
                            .c_str());
    return 0;
}
