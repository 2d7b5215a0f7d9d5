/*
 * Turns the native stage's size, the design stage size and the listed content scales into the
 * viewport, the scale factor and the asset folder. The setters and addContentScale store their
 * value first and then run updateDisplayProperties, which reads the stage anew. That pass throws
 * while no content scale is listed, so scales must be added before the design size or the fit mode
 * is set.
 */
#include "tindrel/TindrelProperties.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "platform/ui/ComponentSet.hpp"

namespace tindrel {

namespace {
bool isIOS()
{
    // Desktop and Linux builds are never iOS.
    return false;
}
} // namespace

TindrelProperties::TindrelProperties(bool mobile, platform::runtime::NativeStage* stage,
                                     platform::runtime::Value launchParameters)
    : isMobile(mobile), assetCacheInStorage(mobile), useCustomContextMenu(!mobile), multitouchEnabled(mobile),
      handleLostContext(mobile ? !isIOS() : true),
      _launchParameters(launchParameters.isNull() ? platform::runtime::Value::map() : std::move(launchParameters)),
      _stage(stage)
{
    if (!stage)
        throw platform::runtime::Error("A native stage is required to create the engine settings");
    // The link is a build setting; none is configured for desktop builds.
    customContextMenuItems.emplace("Created by Quorvane", "");
}

void TindrelProperties::setStageWidth(int width)
{
    _stageWidth = width;
    updateDisplayProperties();
}

void TindrelProperties::setStageHeight(int height)
{
    _stageHeight = height;
    updateDisplayProperties();
}

void TindrelProperties::setStretchToFit(bool stretch)
{
    _stretchToFit = stretch;
    updateDisplayProperties();
}

void TindrelProperties::addContentScale(double scaleFactor, double smallSideSize, const std::string& assetPath)
{
    _contentScales.push_back({scaleFactor, smallSideSize, assetPath});
    // Largest maxSize first; entries whose difference cuts to 0 keep their order.
    std::stable_sort(_contentScales.begin(), _contentScales.end(), [](const ContentScale& a, const ContentScale& b) {
        return static_cast<long long>(b.maxSize - a.maxSize) < 0;
    });
    updateDisplayProperties();
}

void TindrelProperties::updateDisplayProperties()
{
    using platform::display::Rectangle;
    const double screenW = isMobile ? _stage->fullScreenWidth() : _stage->stageWidth();
    const double screenH = isMobile ? _stage->fullScreenHeight() : _stage->stageHeight();
    const Rectangle screen{0, 0, screenW, screenH};

    Rectangle view;
    if (fluidCanvas) {
        view = screen;
    } else {
        const double fx = screenW / _stageWidth;
        const double fy = screenH / _stageHeight;
        // The larger factor covers the screen and lets the stage overhang; the smaller one fits it
        // inside with bars. With a 320x480 stage on a 640x960 screen both are 2; on 640x1200 they
        // are 2 and 2.5, so stretching gives an 800x1200 view at x = -80.
        const double factor = _stretchToFit ? std::max(fx, fy) : std::min(fx, fy);
        view.width = _stageWidth * factor;
        view.height = _stageHeight * factor;
        view.x = (screenW - view.width) / 2;
        view.y = (screenH - view.height) / 2;
    }
    _viewPort = view;

    // Left unset by the loop only when the list is empty, which the check at the end turns into
    // the error.
    assetPlatformPath.reset();
    const double s = std::min(view.width, view.height);
    // The list runs from largest to smallest, so the last match is the tightest scale. With 1280
    // and 640, a side of 600 ends on 640 and a side of 900 on 1280; a side of 1500 exceeds even
    // the first, which is then used.
    for (std::size_t i = 0; i < _contentScales.size(); ++i) {
        const auto& scale = _contentScales[i];
        if (s <= scale.maxSize) {
            _scaleFactor = scale.factor;
            assetPlatformPath = scale.path;
        } else if (i == 0) {
            _scaleFactor = scale.factor;
            assetPlatformPath = scale.path;
            break;
        }
    }

    platform::ui::ComponentSet::setGlobalScaleFactor(frameworkContentScaleFactor ? frameworkContentScaleFactor() : 1.0);

    if (!assetPlatformPath)
        throw platform::runtime::Error(NO_CONTENT_SCALE);
}

} // namespace tindrel
