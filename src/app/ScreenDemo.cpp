#include "app/ScreenDemo.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace app {

namespace data = tindrel::data;
namespace ui = tindrel::ui;
using tindrel::core::GameLoop;
using tindrel::core::LayoutManager;
using tindrel::core::ScreenManager;

using tindrel::events::Events;
using tindrel::events::GlobalEventBus;
using platform::display::Event;
using platform::display::EventListener;
using tindrel::utils::Debugger;

namespace {
/// "[object ScreenBase] widget_name", or the text form alone for a screen without a name.
std::string describe(const ui::screen::ScreenBase& screen)
{
    const std::string text = "[object " + screen.className() + "]";
    return screen.name().empty() ? text : text + " " + screen.name();
}

const std::string* const SCREEN_EVENTS[] = {&Events::SCREEN_LAYER_REVEALED, &Events::SCREEN_LAYER_OBSCURED,
                                            &Events::SCREEN_ADDED, &Events::SCREEN_REMOVED};
} // namespace

std::shared_ptr<ScreenDemo> ScreenDemo::run(GameLoop& loop, platform::display::DisplayObjectContainer& root,
                                            const std::string& layoutFile, int holdTicks)
{
    const auto names = data::DataFile::add(layoutFile, data::parser::StaticDataJSONParser::parserClass(),
                                           {{"", data::StaticDataClass::of<data::LayoutData>()}});
    if (names.empty())
        throw platform::runtime::Error("No layout in file: " + layoutFile);

    ScreenManager& screens = ScreenManager::instance();
    if (screens.screenOrder().empty())
        screens.init(root, {ScreenManager::SCREEN_LAYER_GAME, ScreenManager::SCREEN_LAYER_HUD,
                            ScreenManager::SCREEN_LAYER_MENU, ScreenManager::SCREEN_LAYER_DIALOG,
                            ScreenManager::SCREEN_LAYER_TUTORIAL, ScreenManager::SCREEN_LAYER_BLOCKER,
                            ScreenManager::SCREEN_LAYER_SYSTEM});
    if (!loop.hasUpdateable(screens))
        loop.addUpdateable(screens);

    auto demo = std::make_shared<ScreenDemo>(Token{}, loop, holdTicks);
    for (const std::string* name : SCREEN_EVENTS)
        GlobalEventBus::addEventListener(*name, demo->listener());
    loop.addUpdateable(*demo);

    // A layout that is not loaded yet comes as a proxy, which would build a root of another kind
    // quietly into nothing: build it once here so that such a layout is refused at once.
    const auto probe = LayoutManager::instance().createLayout(names.front());
    const bool isScreen = std::dynamic_pointer_cast<ui::screen::ScreenBase>(probe) != nullptr;
    if (const auto sprite = std::dynamic_pointer_cast<ui::SpriteBase>(probe))
        sprite->dispose();
    const auto screen = isScreen ? LayoutManager::instance().createScreen(names.front()) : nullptr;
    if (!screen)
        throw platform::runtime::Error("Layout " + names.front() + " does not build a screen");
    ScreenDemo* self = demo.get();
    screens.pushScreen(ScreenManager::SCREEN_LAYER_DIALOG, screen, [self](const ScreenManager::Screen& available) {
        Debugger::log(self, "Screen available: " + describe(*available));
        self->_screen = available;
    });
    return demo;
}

ScreenDemo::ScreenDemo(Token, GameLoop& loop, int holdTicks) : _loop(loop), _ticksLeft(holdTicks)
{
}

ScreenDemo::~ScreenDemo()
{
    for (const std::string* name : SCREEN_EVENTS)
        GlobalEventBus::removeEventListener(*name, listener());
    _loop.removeUpdateable(*this);
}

EventListener ScreenDemo::listener()
{
    return EventListener::member(this, &ScreenDemo::onScreenEvent);
}

void ScreenDemo::onScreenEvent(Event& event)
{
    const auto& data = event.data();
    if (data.has("layerName"))
        Debugger::log(this, event.type() + " " + data.get("layerName").toString());
    else if (const auto screen = data.get("screen").asObject<ui::screen::ScreenBase>())
        Debugger::log(this, event.type() + " " + describe(*screen) + " on " + screen->layerName);
}

void ScreenDemo::update(double)
{
    if (_popped || !_screen || --_ticksLeft > 0)
        return;
    _popped = true;
    ScreenManager::instance().popScreen(_screen->layerName, _screen);
    _screen.reset();
}

} // namespace app
