/*
 * Turns an uncaught exception into a stored text, an analytics event and, if the properties ask
 * for it, a console on the screen that halts the game. The base class still has the last word on
 * each error, since its answer is what is returned. The console is shared with the resize handler,
 * which does nothing for it until an error has made it.
 */
#include "app/RivetfallTindrel.hpp"

#include <typeinfo>

#include "app/RivetfallConsole.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/Object.hpp"
#include "tindrel/EngineRoot.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraErrorEvent.hpp"
#include "tindrel/core/GameLoop.hpp"

namespace app {

void RivetfallTindrel::onResize()
{
    Tindrel::onResize();
    const auto& stage = _application.nativeStage();
    // A stage without a size is skipped, so the console keeps its last layout.
    if (_errorOverlay && stage.stageWidth() > 0 && stage.stageHeight() > 0)
        _errorOverlay->layout(stage.stageWidth(), stage.stageHeight());
}

bool RivetfallTindrel::onUncaughtError(const std::exception& error)
{
    // typeid on the reference gives the thrown object's own class, so a std::out_of_range yields
    // the short name "out_of_range".
    const std::string className = platform::runtime::demangle(typeid(error).name());
    const auto lastColon = className.rfind("::");
    const std::string name = lastColon == std::string::npos ? className : className.substr(lastColon + 2);
    const std::string text = error.what();
    // A C++ exception carries no stack trace: the trace names the class, its kind and its text.
    const std::string stack = className + " :: " + name + " :: " + text;
    _uncaughtErrors.push_back(stack);

    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
        std::make_shared<tindrel::analytics::tallyra::TallyraErrorEvent>(text, stack, "Uncaught", "", className, name,
                                                                          "", ""));

    if (_properties.extendedErrorsEnabled) {
        auto& framework = displayFramework();
        // A later error finds the console already made and adds its line to it.
        if (!_errorOverlay) {
            _errorOverlay = std::make_shared<RivetfallConsole>();
            framework.nativeOverlay().addChild(_errorOverlay);
        }
        const auto& stage = _application.nativeStage();
        _errorOverlay->layout(stage.stageWidth(), stage.stageHeight());
        _errorOverlay->setVisible(true);
        _errorOverlay->addOutput(stack);
        // An error can come before the root or its loop exists.
        if (root() && root()->gameLoop())
            root()->gameLoop()->deactivate();
        // Logic and input stop; the last picture stays under the console.
        framework.stop(false);
    }
    return Tindrel::onUncaughtError(error);
}

} // namespace app
