/*
 * Drives the screen manager from a clock that moves only when told to, and turns what happens into
 * strings that tests can compare in order. A RecordingScreen writes its hooks into the log of the
 * ScreenWorld that made it, while the world's bus listeners write layer and screen events into a
 * separate list. A test builds screens, may give them fades, pushes or pops them through the
 * manager, then calls tick() to let transitions advance. The manager, the engine's loop pointer
 * and the event bus are reached statically, so the fixture's destructor has to undo what its
 * constructor set up.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Clock.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/transition/TransitionFade.hpp"

namespace tindrel::ui::testing {

using Log = std::vector<std::string>;

/// A screen that writes each moment of its changes, and each update, into a shared log.
class RecordingScreen : public screen::ScreenBase {
  public:
    // The log is borrowed, not owned, so it must outlive the screen.
    RecordingScreen(const std::string& id, Log& log) : _log(&log) { setName(id); }

    void onStartIn(platform::display::DisplayObjectContainer& parent) override
    {
        // Written before the base call, so anything the base hook sets off is logged after this
        // entry.
        _log->push_back(name() + ".startIn");
        ScreenBase::onStartIn(parent);
    }
    void onStartOut() override
    {
        _log->push_back(name() + ".startOut");
        ScreenBase::onStartOut();
    }
    void onInComplete() override
    {
        _log->push_back(name() + ".inComplete");
        ScreenBase::onInComplete();
    }
    void onOutComplete(bool dispose) override
    {
        // The suffix shows which fate the caller chose, so a covered screen that is kept can be
        // told from a popped one.
        _log->push_back(name() + (dispose ? ".outComplete(dispose)" : ".outComplete(keep)"));
        ScreenBase::onOutComplete(dispose);
    }
    void onUpdateBeforeChildren(double deltaTime) override
    {
        // Updates go into a counter and not into the log, so ticking does not disturb comparisons
        // of hook order.
        ++updates;
        ScreenBase::onUpdateBeforeChildren(deltaTime);
    }

    int updates = 0;

  private:
    Log* _log;
};

/// The screen manager over a root on a 1280 by 800 stage, a game loop on a manual clock, the
/// engine's object constructor, and a record of the four layer and screen events ("REVEALED
/// SCREEN_LAYER_DIALOG", "ADDED dialog", ...). Everything is taken down afterwards.
class ScreenWorld : public LayoutEnvironment {
  public:
    using ScreenManager = core::ScreenManager;

    ScreenWorld()
    {
        // The engine is given the address of a member, which is why the destructor sets it back to
        // null before the loop dies.
        Engine::setGameLoop(&loop);
        stage->addChild(root);
        ScreenManager::instance().init(*root, {"SCREEN_LAYER_GAME", "SCREEN_LAYER_HUD", "SCREEN_LAYER_MENU",
                                               "SCREEN_LAYER_DIALOG", "SCREEN_LAYER_TUTORIAL",
                                               "SCREEN_LAYER_BLOCKER", "SCREEN_LAYER_SYSTEM"});
        for (const auto& [name, label] : eventLabels())
            events::GlobalEventBus::addEventListener(name, listener(name, label));
    }
    ~ScreenWorld()
    {
        // These are newly built listeners, not the ones added earlier. Removal relies on the key
        // of owner and event name being the same, since the lambdas themselves cannot be compared.
        for (const auto& [name, label] : eventLabels())
            events::GlobalEventBus::removeEventListener(name, listener(name, label));
        ScreenManager::destroyInstance();
        Engine::setGameLoop(nullptr);
    }

    ScreenManager& manager() { return ScreenManager::instance(); }
    std::shared_ptr<screen::ScreenLayer> layer(const std::string& name) { return manager().getLayer(name); }

    /// A screen named `id` (its text form stays "[object ScreenBase]"-like: RecordingScreen).
    std::shared_ptr<RecordingScreen> screen(const std::string& id)
    {
        return std::make_shared<RecordingScreen>(id, log);
    }
    /// Gives the screen fades of that many seconds (0: none) in and out.
    static void fades(screen::ScreenBase& s, double inSeconds, double outSeconds, bool outBlocks = true)
    {
        auto target = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(s.self());
        // A duration of zero leaves the screen's transition untouched instead of creating one of
        // no length.
        if (inSeconds > 0)
            s.setInTransition(std::make_shared<transition::TransitionFade>(target, inSeconds, true));
        if (outSeconds > 0) {
            auto out = std::make_shared<transition::TransitionFade>(target, outSeconds, false);
            out->blocksOthers = outBlocks;
            s.setOutTransition(out);
        }
    }

    void tick(std::int64_t millis)
    {
        // The clock must move first, so that the loop sees the new time in this tick. With a 0.5 s
        // fade already running, tick(250) brings it to the halfway point.
        clock.advance(millis);
        loop.tick();
    }

    // Members are built in order of declaration, and the loop takes the clock, so the clock has to
    // stay above it.
    platform::runtime::ManualClock clock{0};
    core::GameLoop loop{clock, nullptr};
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(1280, 800);
    std::shared_ptr<platform::display::DisplayObjectContainer> root =
        std::make_shared<platform::display::DisplayObjectContainer>();
    Log log;
    Log events;

  private:
    static std::vector<std::pair<std::string, std::string>> eventLabels()
    {
        using events::Events;
        return {{Events::SCREEN_LAYER_REVEALED, "REVEALED"},
                {Events::SCREEN_LAYER_OBSCURED, "OBSCURED"},
                {Events::SCREEN_ADDED, "ADDED"},
                {Events::SCREEN_REMOVED, "REMOVED"}};
    }
    platform::display::EventListener listener(const std::string& name, const std::string& label)
    {
        // The label is captured by value because the caller's pair is gone by the time an event
        // arrives. A layer name is preferred, then a screen, as in "REMOVED a"; data with neither
        // adds no entry.
        return platform::display::EventListener::keyed(this, name, [this, label](platform::display::Event& event) {
            const auto data = event.data();
            if (data.has("layerName"))
                events.push_back(label + " " + data.get("layerName").toString());
            else if (const auto s = data.get("screen").asObject<screen::ScreenBase>())
                events.push_back(label + " " + s->name());
        });
    }
};

} // namespace tindrel::ui::testing
