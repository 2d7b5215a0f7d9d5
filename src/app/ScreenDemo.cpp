/*
 * Shows one layout as a screen on the dialog layer, logs the layer and screen events meanwhile,
 * and takes the screen down after a set number of ticks. Both factories make a demo that registers
 * itself with the loop: run pushes at once and lets errors reach its caller, while runWhenReady
 * leaves the push to the first update on which its condition holds. push builds the screen, the
 * callback it gives the screen manager fills _screen, and only then does update start counting
 * down. The destructor undoes the registrations, so the loop must outlive the demo.
 */
#include "app/ScreenDemo.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/runtime/Application.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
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

// Holds addresses rather than copies, so the table does not depend on these strings being
// constructed before it at program start. push and the destructor both walk it, which keeps adding
// and removing in step.
const std::string* const SCREEN_EVENTS[] = {&Events::SCREEN_LAYER_REVEALED, &Events::SCREEN_LAYER_OBSCURED,
                                            &Events::SCREEN_ADDED, &Events::SCREEN_REMOVED};
} // namespace

namespace {

void setUpLayers(GameLoop& loop, platform::display::DisplayObjectContainer& root)
{
    ScreenManager& screens = ScreenManager::instance();
    // Layers that are already set up stay as they are; init runs only for a manager that has none.
    if (screens.screenOrder().empty())
        screens.init(root, {ScreenManager::SCREEN_LAYER_GAME, ScreenManager::SCREEN_LAYER_HUD,
                            ScreenManager::SCREEN_LAYER_MENU, ScreenManager::SCREEN_LAYER_DIALOG,
                            ScreenManager::SCREEN_LAYER_TUTORIAL, ScreenManager::SCREEN_LAYER_BLOCKER,
                            ScreenManager::SCREEN_LAYER_SYSTEM});
    if (!loop.hasUpdateable(screens))
        loop.addUpdateable(screens);
}

/// Files the records of the layout file, dropping the records of the same names filed before
/// (the game's own, when the file is one of the game's): the file shows as it is now.
std::vector<std::string> fileLayouts(const std::string& layoutFile)
{
    const auto type = data::StaticDataClass::of<data::LayoutData>();
    const auto names =
        data::DataFile::add(layoutFile, data::parser::StaticDataJSONParser::parserClass(), {{"", type}});
    auto& store = data::StaticDataManager::instance();
    for (const auto& name : names)
        while (true) {
            // The list is fetched again on each pass because the removal below changes it. With
            // one "homeScreen" from the game and one from the file the count is 2, so one record
            // goes; the next pass counts 1 and stops, which leaves a single record per name.
            const auto* all = store.getAll(type);
            if (!all || std::count_if(all->begin(), all->end(), [&](const auto& r) { return r->key() == name; }) < 2)
                break;
            store.removeStaticData(type, store.getStaticData(type, name));
        }
    return names;
}

} // namespace

std::shared_ptr<ScreenDemo> ScreenDemo::run(GameLoop& loop, platform::display::DisplayObjectContainer& root,
                                            const std::string& layoutFile, int holdTicks)
{
    setUpLayers(loop, root);
    auto demo = std::make_shared<ScreenDemo>(Token{}, loop, holdTicks);
    demo->_layout = layoutFile;
    demo->push();
    return demo;
}

std::shared_ptr<ScreenDemo> ScreenDemo::runWhenReady(GameLoop& loop, const std::string& layout,
                                                     std::function<bool()> ready, int holdTicks)
{
    auto demo = std::make_shared<ScreenDemo>(Token{}, loop, holdTicks);
    demo->_layout = layout;
    std::error_code error;
    // "missing.json" counts as a file even when it does not exist, so the read below reports it
    // instead of a later search for a layout of that name. The error_code form of exists does not
    // throw on a failed lookup; the text is then taken as a layout name.
    demo->_layoutIsFile = layout.ends_with(".json") || std::filesystem::exists(layout, error);
    // A file that is not there fails the run before the game has started.
    if (demo->_layoutIsFile)
        data::DataFile::read(layout);
    // An empty function here would look to update like a demo already pushed, and no screen would
    // ever appear.
    demo->_ready = std::move(ready);
    return demo;
}

void ScreenDemo::push()
{
    // Cleared before anything can throw, so that a failed push is not tried again on the next
    // tick.
    _ready = nullptr;
    const auto names = _layoutIsFile ? fileLayouts(_layout) : std::vector<std::string>{_layout};
    if (names.empty())
        throw platform::runtime::Error("No layout in file: " + _layout);
    if (!_layoutIsFile && !data::StaticDataManager::instance().hasStaticData(
                              data::StaticDataClass::of<data::LayoutData>(), _layout))
        throw platform::runtime::Error("No layout named " + _layout + " is loaded");

    for (const std::string* name : SCREEN_EVENTS)
        GlobalEventBus::addEventListener(*name, listener());

    // A layout that is not loaded yet comes as a proxy, which would build a root of another kind
    // quietly into nothing: build it once here so that such a layout is refused at once.
    const auto probe = LayoutManager::instance().createLayout(names.front());
    const bool isScreen = std::dynamic_pointer_cast<ui::screen::ScreenBase>(probe) != nullptr;
    if (const auto sprite = std::dynamic_pointer_cast<ui::SpriteBase>(probe))
        sprite->dispose();
    const auto screen = isScreen ? LayoutManager::instance().createScreen(names.front()) : nullptr;
    if (!screen)
        throw platform::runtime::Error("Layout " + names.front() + " does not build a screen");
    // The hold starts when this callback sets _screen, not at the push, so ticks spent waiting for
    // the screen are not counted. The callback keeps a plain pointer to the demo, which must still
    // exist when it is called.
    ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG, screen,
                                         [this](const ScreenManager::Screen& available) {
                                             Debugger::log(this, "Screen available: " + describe(*available));
                                             _screen = available;
                                         });
}

// Public because make_shared has to call it; the private Token keeps other code to the two
// factories.
ScreenDemo::ScreenDemo(Token, GameLoop& loop, int holdTicks) : _loop(loop), _ticksLeft(holdTicks)
{
    _loop.addUpdateable(*this);
}

ScreenDemo::~ScreenDemo()
{
    for (const std::string* name : SCREEN_EVENTS)
        GlobalEventBus::removeEventListener(*name, listener());
    _loop.removeUpdateable(*this);
}

// Built anew for each add and remove, but from the same object and method, so that a removal
// matches what was added.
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
    if (_ready) {
        if (!_ready())
            return;
        try {
            push();
        } catch (const std::exception& e) {
            _error = e.what();
            Debugger::logError(this, _error);
            if (auto* app = platform::runtime::Application::current())
                app->exit(1);
        }
        // The tick that pushes never counts towards the hold, even if the screen is available at
        // once.
        return;
    }
    // The order of the tests matters: the count drops only while a screen is up, and
    // HOLD_UNTIL_CLOSED is caught before it could be decremented. A hold of 3 goes to 2, then 1,
    // and pops on the third tick, at 0.
    if (_popped || !_screen || _ticksLeft == HOLD_UNTIL_CLOSED || --_ticksLeft > 0)
        return;
    _popped = true;
    ScreenManager::instance().popScreen(_screen->layerName, _screen);
    _screen.reset();
}

} // namespace app
