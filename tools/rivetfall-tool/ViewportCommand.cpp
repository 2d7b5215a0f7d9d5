#include <cmath>
#include <cstdio>
#include <fmt/format.h>

#include "Commands.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "tindrel/TindrelProperties.hpp"

// rivetfall-tool viewport WIDTH HEIGHT [showAll|noBorder]
// Prints "x y width height scale folder" for a native stage of that size, with the game's
// design stage (1280 by 800) and its one content scale (factor 1 up to 800, "shared").
int runViewportCommand(const ViewportOptions& options)
{
    platform::runtime::NativeStage stage(options.width, options.height);
    tindrel::TindrelProperties p(true, &stage);
    p.addContentScale(1, 800, "shared");
    p.setStretchToFit(options.stretch);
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
