/*
 * Plays an input script by pushing SDL events into the queue. The constructor expands the actions
 * into small events with a tick, such as press, drag step and release, and sorts them; the update
 * then hands over those that are due. Targets are looked up at that moment and not in advance, so
 * a widget has to exist only when its event comes up. A pointer event goes from target to stage
 * point to window point to mouse event, while window actions take a separate branch. A target that
 * cannot be found ends the script and asks the application to exit with code 1.
 */
#include "app/InputScriptPlayer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/SdlInput.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace app {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Point;
using tindrel::core::ScreenManager;
using tindrel::utils::Debugger;

namespace {

// Matches the bare id or the id behind the widget prefix. The length test makes the prefix and the
// id fill the name exactly, so a name with other text between them does not match.
bool hasId(const DisplayObject& object, std::string_view id)
{
    const std::string& name = object.name();
    return name == id || (name.size() == tindrel::ui::SpriteBase::WIDGET_PREFIX.size() + id.size() &&
                          name.starts_with(tindrel::ui::SpriteBase::WIDGET_PREFIX) && name.ends_with(id));
}

/// The nearest object with that id below `from` (breadth first), or null.
std::shared_ptr<DisplayObject> findInside(const DisplayObject& from, std::string_view id)
{
    std::deque<const DisplayObjectContainer*> open;
    // The start object itself is not compared, and one that is no container has nothing to search,
    // which gives null.
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&from))
        open.push_back(container);
    while (!open.empty()) {
        const DisplayObjectContainer* container = open.front();
        open.pop_front();
        for (int i = 0; i < container->numChildren(); ++i) {
            auto child = container->getChildAt(i);
            if (!child)
                continue;
            if (hasId(*child, id))
                return child;
            if (const auto* inner = dynamic_cast<const DisplayObjectContainer*>(child.get()))
                open.push_back(inner);
        }
    }
    return nullptr;
}

const std::vector<std::string>& layersTopFirst()
{
    // The order decides which widget wins when several layers hold the same id: the first layer
    // listed is searched first.
    static const std::vector<std::string> layers = {
        ScreenManager::SCREEN_LAYER_SYSTEM, ScreenManager::SCREEN_LAYER_BLOCKER, ScreenManager::SCREEN_LAYER_TUTORIAL,
        ScreenManager::SCREEN_LAYER_DIALOG, ScreenManager::SCREEN_LAYER_MENU,    ScreenManager::SCREEN_LAYER_HUD,
        ScreenManager::SCREEN_LAYER_GAME};
    return layers;
}

} // namespace

InputScriptPlayer::InputScriptPlayer(const InputScript& script, platform::display::Framework& framework,
                                     platform::runtime::Application& application, std::function<std::int64_t()> tick)
    : _script(script), _framework(framework), _application(application), _tick(std::move(tick))
{
    const auto& actions = _script.actions();
    for (std::size_t a = 0; a < actions.size(); ++a) {
        const InputScript::Action& action = actions[a];
        switch (action.kind) {
        case InputScript::Kind::Resize:
        case InputScript::Kind::Away:
        case InputScript::Kind::ContextLost:
            // Window actions have no targets, so the indices 0 are placeholders; playing branches
            // off before they are used.
            _events.push_back({action.tick, a, 0, 0, 0, Press::None});
            break;
        case InputScript::Kind::Move:
            _events.push_back({action.tick, a, 0, 0, 0, Press::None});
            break;
        case InputScript::Kind::Tap:
            // The button goes down on the action's tick and up on the next, as a finger's tap
            // spans frames.
            _events.push_back({action.tick, a, 0, 0, 0, Press::Down});
            _events.push_back({action.tick + 1, a, 0, 0, 0, Press::Up});
            break;
        case InputScript::Kind::Drag: {
            _events.push_back({action.tick, a, 0, 0, 0, Press::Down});
            const int steps = action.ticksBetweenTargets;
            std::int64_t at = action.tick;
            // Each leg between two targets gets one event a tick, with the fraction rising to 1. A
            // two-target drag on tick 10 with 2 steps presses on 10, is halfway on 11, arrives on
            // 12 and lets go on 13.
            for (std::size_t t = 1; t < action.targets.size(); ++t)
                for (int s = 1; s <= steps; ++s)
                    _events.push_back({++at, a, t - 1, t, static_cast<double>(s) / steps, Press::Held});
            _events.push_back({at + 1, a, action.targets.size() - 1, action.targets.size() - 1, 0, Press::Up});
            break;
        }
        }
    }
    // Long drags can overlap later actions, so the events need sorting again. Stability matters
    // for taps on ticks 10 and 11: the first one's release and the second one's press both fall on
    // 11, and the release stays in front.
    std::ranges::stable_sort(_events, {}, &Event::tick);
}

// Splits the path at its dots, finds an object for the first id and then descends one id at a
// time. Gives nothing when there is no screen manager, when an id is not found, or when the object
// is not on a stage.
std::optional<Point> InputScriptPlayer::locate(const std::string& path)
{
    if (!ScreenManager::hasInstance())
        return std::nullopt;
    const ScreenManager& screens = ScreenManager::instance();
    std::vector<std::string_view> ids;
    for (std::string_view rest = path;;) {
        const auto dot = rest.find('.');
        ids.push_back(rest.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        rest = rest.substr(dot + 1);
    }

    std::shared_ptr<DisplayObject> found;
    // The first id: a screen of a layer, else a widget of the layers' top screens.
    for (const auto& name : layersTopFirst()) {
        const auto layer = screens.getLayer(name);
        if (!layer)
            continue;
        // Goes from the last screen of a layer to the first. Once a screen is found, the test on
        // found also keeps the remaining layers from replacing it.
        for (auto it = layer->screens().rbegin(); it != layer->screens().rend() && !found; ++it)
            if (*it && hasId(**it, ids.front()))
                found = *it;
    }
    for (const auto& name : layersTopFirst()) {
        if (found)
            break;
        if (const auto screen = screens.getCurrentScreen(name))
            found = findInside(*screen, ids.front());
    }
    // There is no going back: if the object found for one id lacks the next, the search ends with
    // nothing, even if another object with the first id would have it.
    for (std::size_t i = 1; i < ids.size() && found; ++i)
        found = findInside(*found, ids[i]);
    if (!found || !found->stage())
        return std::nullopt;
    const auto box = found->getBounds(nullptr);
    return Point{box.x + box.width / 2, box.y + box.height / 2};
}

std::optional<Point> InputScriptPlayer::windowPointOf(const InputScript::Target& target)
{
    Point onStage{target.x, target.y};
    if (target.path) {
        const auto located = locate(*target.path);
        if (!located)
            return std::nullopt;
        onStage = *located;
    }
    return windowPoint(_framework, onStage);
}

// Scales by view port over stage and adds the view port's offset. With a view port 1280 wide
// starting at x 100 and a stage 640 wide, stage x 50 becomes 100 + 50 * 2 = 200. A stage side of 0
// uses scale 1 to avoid a division by zero.
Point InputScriptPlayer::windowPoint(platform::display::Framework& framework, const Point& onStage)
{
    const auto& viewPort = framework.sdlInput().viewPort();
    const auto& stage = *framework.stage();
    const double sx = stage.stageWidth() > 0 ? viewPort.width / stage.stageWidth() : 1.0;
    const double sy = stage.stageHeight() > 0 ? viewPort.height / stage.stageHeight() : 1.0;
    return Point{viewPort.x + onStage.x * sx, viewPort.y + onStage.y * sy};
}

void InputScriptPlayer::pushMouse(const Point& window, Press press)
{
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = static_cast<Sint32>(std::lround(window.x));
    move.motion.y = static_cast<Sint32>(std::lround(window.y));
    // The motion goes out before the button event. On a release the button is therefore still down
    // during the motion, and on a press it is not down yet.
    move.motion.state = press == Press::Held || press == Press::Up ? SDL_BUTTON_LMASK : 0;
    SDL_PushEvent(&move);
    if (press == Press::Down || press == Press::Up) {
        SDL_Event button{};
        button.type = press == Press::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.state = press == Press::Down ? SDL_PRESSED : SDL_RELEASED;
        button.button.clicks = 1;
        button.button.x = move.motion.x;
        button.button.y = move.motion.y;
        SDL_PushEvent(&button);
    }
}

void InputScriptPlayer::pushWindowEvent(SDL_Window* window, std::uint8_t type, int data1, int data2)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // Without a window the event still goes out, with window id 0.
    event.window.windowID = window ? SDL_GetWindowID(window) : 0;
    event.window.event = type;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

void InputScriptPlayer::window(const InputScript::Action& action)
{
    SDL_Window* window = _application.window();
    const std::string line = "Input line " + std::to_string(action.line) + " on tick " + std::to_string(action.tick);
    switch (action.kind) {
    case InputScript::Kind::Resize: {
        // The casts lose nothing, as the parser limits both sides to 1 to 16384.
        const int width = static_cast<int>(action.width);
        const int height = static_cast<int>(action.height);
        if (window)
            SDL_SetWindowSize(window, width, height);
        // The window's own notice where the video driver sends one, else the one it would send.
        pushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
        Debugger::log(this, line + ": window resized to " + std::to_string(width) + "x" + std::to_string(height));
        break;
    }
    case InputScript::Kind::Away: {
        pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST, 0, 0);
        const std::int64_t millis = action.millis;
        const std::int64_t tick = action.tick;
        // Kept so that the later log line tells the time that really passed, which can differ from
        // the time asked for.
        const std::int64_t leftAt = _application.clock().millis();
        Debugger::log(this, line + ": focus lost for " + std::to_string(millis) + " ms");
        // The game loop stands still without the focus, so the return is timed on the runtime's
        // clock; the runtime outlives its timers.
        _application.timers().setTimeout(
            millis, platform::runtime::Function::keyed(
                        this, "back from away " + std::to_string(action.line), [window, tick, leftAt, this] {
                            pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0);
                            Debugger::log(this, "Focus back after " +
                                                    std::to_string(_application.clock().millis() - leftAt) +
                                                    " ms away, left on tick " + std::to_string(tick) +
                                                    ", back on tick " + std::to_string(_tick()));
                        }));
        break;
    }
    case InputScript::Kind::ContextLost:
        Debugger::log(this, line + ": the GL context is lost");
        _framework.simulateContextLoss();
        break;
    default:
        break;
    }
}

void InputScriptPlayer::queue(const Event& event)
{
    const InputScript::Action& action = _script.actions()[event.action];
    if (action.kind == InputScript::Kind::Resize || action.kind == InputScript::Kind::Away ||
        action.kind == InputScript::Kind::ContextLost) {
        window(action);
        return;
    }
    // Both ends are located anew for each event, so a drag follows a widget that moves in the
    // meantime. Events with the same start and end index need one lookup.
    const auto from = windowPointOf(action.targets[event.from]);
    const auto to = event.to == event.from ? from : windowPointOf(action.targets[event.to]);
    if (!from || !to) {
        const auto& missing = action.targets[from ? event.to : event.from];
        // The message must be built before the events are cleared, because the event passed in is
        // an element of that list. With the list empty and the index at 0, the loop in the update
        // stops as well.
        _error = _script.source() + " line " + std::to_string(action.line) + ": no widget at " + missing.describe() +
                 " on tick " + std::to_string(event.tick);
        _events.clear();
        _next = 0;
        _application.exit(1);
        return;
    }
    // A fraction of 0, as for taps and moves, gives the start point itself; 0.5 between 100 and
    // 200 gives 150. Rounding here makes the log show the same pixel that is pushed.
    const long x = std::lround(from->x + (to->x - from->x) * event.fraction);
    const long y = std::lround(from->y + (to->y - from->y) * event.fraction);
    pushMouse(Point{static_cast<double>(x), static_cast<double>(y)}, event.press);
    Debugger::log(this, "Input line " + std::to_string(action.line) + " on tick " + std::to_string(event.tick) + ": " +
                            (event.press == Press::Down   ? "press"
                             : event.press == Press::Up   ? "release"
                             : event.press == Press::Held ? "drag"
                                                          : "move") +
                            " at " + std::to_string(x) + "," + std::to_string(y));
}

void InputScriptPlayer::update(double)
{
    const std::int64_t now = _tick();
    // Catches up when the tick jumps: going from 10 to 13 plays the events of 11, 12 and 13 in
    // order within one call. The index advances before the event is played, so a failure's reset
    // to 0 is not overwritten.
    while (_next < _events.size() && _events[_next].tick <= now)
        queue(_events[_next++]);
}

} // namespace app
