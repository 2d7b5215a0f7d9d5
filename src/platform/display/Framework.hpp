#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Rectangle.hpp"

union SDL_Event;

namespace platform::display {

class DisplayObject;
class Juggler;
class RenderSupport;
class ScriptedTouchSource;
class SdlInput;
class Stage;
class TouchProcessor;

/// One running instance of the display framework: the stage, the framework's own animation
/// clock (its juggler, advanced once per frame, independently of the engine's game loop), the
/// touch input and the renderer. It is also the application's event bus: the engine's
/// GlobalEventBus is the current framework.
///
/// The framework owns its stage, juggler, touch processor, SDL adapter and renderer. Its
/// creator owns the framework; the newest one is current() until it is destroyed.
class Framework : public EventDispatcher {
public:
    /// Sent on the framework, with the root object as data, once the root has been created.
    static inline const std::string ROOT_CREATED = "rootCreated";

    using RootFactory = std::function<std::shared_ptr<DisplayObject>()>;

    /// The current framework, or null.
    static Framework* current();
    /// The application's event bus: the current framework, or, while none exists, a
    /// process-wide dispatcher whose listeners move to the next framework created.
    static EventDispatcher& bus();

    /// The global multitouch switch, read by frameworks when they are created (and applied to
    /// the current one at once). Off by default.
    static bool multitouchEnabled();
    static void setMultitouchEnabled(bool value);

    /// `rootFactory` builds the root object (none: no root) on the first frame, after the
    /// constructor's caller has had the chance to listen for "rootCreated". The renderer
    /// defaults to a NullRenderer; the viewport to the stage's size at (0, 0).
    Framework(RootFactory rootFactory, double stageWidth, double stageHeight,
              std::unique_ptr<RenderSupport> renderer = nullptr);
    ~Framework() override;
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    /// Makes this framework the current one (and the bus).
    void makeCurrent();

    const std::shared_ptr<Stage>& stage() const { return _stage; }
    Juggler& juggler() { return *_juggler; }
    TouchProcessor& touchProcessor() { return *_touchProcessor; }
    SdlInput& sdlInput() { return *_sdlInput; }
    RenderSupport& renderer() { return *_renderer; }
    /// The root object, once created.
    const std::shared_ptr<DisplayObject>& root() const { return _root; }
    /// Creates the root now when it does not exist yet: adds it to the stage at the bottom and
    /// sends "rootCreated". The first frame does this on its own.
    void initializeRoot();

    /// Starts frames: logic (touches, enter-frame, the juggler) and rendering.
    void start();
    /// Stops the logic of frames; rendering goes on (the last picture stays) unless
    /// `suspendRendering`.
    void stop(bool suspendRendering = false);
    bool isStarted() const { return _started; }

    /// The window area the stage is shown in, in window coordinates.
    const Rectangle& viewPort() const { return _viewPort; }
    void setViewPort(const Rectangle& viewPort);
    bool simulateMultitouch() const;
    void setSimulateMultitouch(bool value);
    /// Whether the pointer is over something that asks for the hand cursor.
    bool handCursor() const;

    /// A scripted touch source played before touches are processed in each frame (null: none).
    void setScriptedInput(std::shared_ptr<ScriptedTouchSource> source) { _script = std::move(source); }
    /// Hands an SDL event to the touch adapter; returns whether it was pointer input.
    bool handleSdlEvent(const SDL_Event& event);

    /// One frame: the root on the first frame, then, while started, advanceTime; then render
    /// unless rendering is suspended.
    void nextFrame(double passedSeconds);
    /// The logic of a frame: scripted input, touches, "enterFrame" on the stage, the juggler.
    void advanceTime(double passedSeconds);
    /// Draws the stage.
    void render();

private:
    RootFactory _rootFactory;
    std::shared_ptr<Stage> _stage;
    std::unique_ptr<Juggler> _juggler;
    std::unique_ptr<TouchProcessor> _touchProcessor;
    std::unique_ptr<SdlInput> _sdlInput;
    std::unique_ptr<RenderSupport> _renderer;
    std::shared_ptr<ScriptedTouchSource> _script;
    std::shared_ptr<DisplayObject> _root;
    Rectangle _viewPort;
    bool _started = false;
    bool _rendering = true;
    bool _rootCreated = false;
};

} // namespace platform::display
