#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Rectangle.hpp"

union SDL_Event;
struct SDL_Window;

namespace platform::display {

class BitmapFont;
class DisplayObject;
class GLContext;
class Juggler;
class NativeOverlay;
class RenderSupport;
class ScriptedTouchSource;
class SdlInput;
class Stage;
class StatsDisplay;
class TouchProcessor;

/// One running instance of the display framework: the stage, the framework's own animation
/// clock (its juggler, advanced once per frame, independently of the engine's game loop), the
/// touch input and the renderer, and with a GPU the GL context it draws into. It is also the
/// application's event bus: the engine's GlobalEventBus is the current framework.
///
/// Life of a framework: made with a root factory, it reports "contextCreated" and then makes
/// the root and reports "rootCreated" on its first frame (so its creator can listen first);
/// start() runs frames' logic; stop() halts it, with or without drawing. When the GPU context
/// is lost it is made again and "contextCreated" is reported again; with the global
/// lost-context switch on, the framework has refilled every texture through its restore
/// action by then, with it off the owners of the textures refill them on that report.
///
/// The runtime's native overlay, a display list of its own, is drawn after the stage (below the
/// statistics display) and takes mouse clicks before the stage does.
///
/// The framework owns its stage, juggler, touch processor, SDL adapter, renderer, GL context
/// (when it made one), native overlay, statistics display and built-in font. Its creator owns the framework;
/// the newest one is current() until it is destroyed.
class Framework : public EventDispatcher {
public:
    /// Sent on the framework, with the root object as data, once the root has been created.
    static inline const std::string ROOT_CREATED = "rootCreated";
    /// Sent on the framework, without data, when its GPU context exists: on the first frame,
    /// before the root is made, and again each time the context was lost and made anew. A
    /// framework drawing with the null renderer reports it the same way.
    static inline const std::string CONTEXT_CREATED = "contextCreated";
    /// The key of the per-context data store under which text fields keep their fonts.
    static inline const std::string BITMAP_FONTS_KEY = "platform.display.TextField.bitmapFonts";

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

    /// The global switch for the framework's own lost-context handling, read when a context
    /// is lost (and applied to existing frameworks at once). On (the default), a lost context
    /// is made anew and every texture with a restore action is refilled by it before
    /// "contextCreated"; off, textures come back empty and only "contextCreated" is sent, for
    /// their owners (the engine's asset manager) to reload them.
    static bool handleLostContext();
    static void setHandleLostContext(bool value);

    /// `rootFactory` builds the root object (none: no root) on the first frame, after the
    /// constructor's caller has had the chance to listen for "rootCreated". The renderer
    /// defaults to a NullRenderer; the viewport to the stage's size at (0, 0). A GLRenderSupport
    /// given here ties the framework to its context (reports, data store, loss hook); that
    /// context must outlive the framework.
    Framework(RootFactory rootFactory, double stageWidth, double stageHeight,
              std::unique_ptr<RenderSupport> renderer = nullptr);
    /// A framework that draws with OpenGL ES 2 through a GL context of its own, in `window`
    /// (made by the caller with SDL_WINDOW_OPENGL and outliving the framework; null: a window
    /// of the framework's own of the viewport's extent, off screen under
    /// SDL_VIDEODRIVER=offscreen). The stage starts at the viewport's size. `renderMode`
    /// "auto" takes the GPU the system offers (Mesa's software rasteriser where there is none);
    /// the profiles "baseline", "baselineConstrained" and "baselineExtended" all ask for
    /// GL ES 2.0. Throws runtime::Error "Unsupported render mode [x]", "Unsupported context
    /// profile [x]", or SDL's reason when no context can be made.
    Framework(RootFactory rootFactory, SDL_Window* window, const Rectangle& viewPort,
              const std::string& renderMode = "auto", const std::string& profile = "baseline");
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
    /// The native overlay, drawn above the stage in stage coordinates.
    NativeOverlay& nativeOverlay() { return *_nativeOverlay; }
    /// The GL context drawn into, or null with the null renderer.
    GLContext* context() const { return _glContext; }
    const std::string& profile() const { return _profile; }
    /// Values kept per GPU context (fonts and other per-context tables); they survive a loss
    /// of the context. With the null renderer, the framework's own store.
    std::unordered_map<std::string, std::any>& contextData();
    /// The data store of the current framework, or a process-wide one while none exists.
    static std::unordered_map<std::string, std::any>& currentContextData();
    /// The built-in "mini" font, its page made on this framework's context on first use.
    const std::shared_ptr<BitmapFont>& miniFont();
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

    /// The window area the stage is shown in, in window coordinates (pixels of the drawing
    /// surface). The renderer takes it, with the stage's size, at every frame.
    const Rectangle& viewPort() const { return _viewPort; }
    void setViewPort(const Rectangle& viewPort);
    /// Pixels of the viewport per stage point across: viewport width / stage width.
    double contentScaleFactor() const;

    /// The statistics display: frames per second, draw calls and quads per frame as the
    /// renderer counts them, drawn last over the stage in the built-in font.
    bool showStats() const { return _showStats; }
    void setShowStats(bool value) { _showStats = value; }
    /// Shows the statistics display at a corner or edge of the stage ("left", "center",
    /// "right"; "top", "center", "bottom") at that scale. Throws runtime::Error
    /// "Invalid horizontal align: x" / "Invalid vertical align: x".
    void showStatsAt(const std::string& hAlign = "left", const std::string& vAlign = "top", double scale = 1);
    /// The statistics display (made on first use).
    StatsDisplay& statsDisplay();

    /// Test hook: loses the GPU context and makes it anew, as a device does when the system
    /// takes the GPU away; textures are restored as handleLostContext() says and
    /// "contextCreated" is reported. With the null renderer only the report happens.
    void simulateContextLoss();
    bool simulateMultitouch() const;
    void setSimulateMultitouch(bool value);
    /// Whether the pointer is over something that asks for the hand cursor.
    bool handCursor() const;

    /// A scripted touch source played before touches are processed in each frame (null: none).
    void setScriptedInput(std::shared_ptr<ScriptedTouchSource> source) { _script = std::move(source); }
    /// Hands an SDL event to the native overlay (mouse buttons) and to the touch adapter;
    /// returns whether it was pointer input.
    bool handleSdlEvent(const SDL_Event& event);

    /// One frame: the root on the first frame, then, while started, advanceTime; then render
    /// unless rendering is suspended.
    void nextFrame(double passedSeconds);
    /// Only one frame in n is drawn by nextFrame (the first, then every n-th); 1, the default,
    /// draws them all. Frames drawn through drawFrame are not counted.
    void setDrawEvery(int n) { _drawEvery = n < 1 ? 1 : n; }
    /// Called by nextFrame between the frame's logic and its render (for measuring a frame's
    /// parts; empty: none).
    void setRenderBeginHandler(std::function<void()> handler) { _onRenderBegin = std::move(handler); }
    /// The logic of a frame: scripted input, touches, "enterFrame" on the stage, the juggler.
    void advanceTime(double passedSeconds);
    /// Draws the stage and shows the picture.
    void render();
    /// Draws the stage, the native overlay and the statistics display without showing the
    /// picture (it can then be read back, see Screenshot).
    void drawFrame();

private:
    Framework(RootFactory rootFactory, double stageWidth, double stageHeight, std::unique_ptr<GLContext> context,
              std::unique_ptr<RenderSupport> renderer);
    void reportContextCreated();
    void onContextRestored();

    RootFactory _rootFactory;
    std::shared_ptr<Stage> _stage;
    std::unique_ptr<Juggler> _juggler;
    std::unique_ptr<TouchProcessor> _touchProcessor;
    std::unique_ptr<SdlInput> _sdlInput;
    std::unique_ptr<GLContext> _ownedContext; // before the renderer, which must go first
    std::unique_ptr<RenderSupport> _renderer;
    GLContext* _glContext = nullptr; // the owned context or the given renderer's
    std::shared_ptr<NativeOverlay> _nativeOverlay; // after the context: its texture goes first
    int _restoredHandler = 0;
    std::string _profile = "baseline";
    std::unordered_map<std::string, std::any> _nullContextData;
    std::shared_ptr<BitmapFont> _miniFont;
    std::shared_ptr<StatsDisplay> _stats;
    bool _showStats = false;
    std::string _statsHAlign = "left";
    std::string _statsVAlign = "top";
    double _statsSeconds = 0; // frame time not yet handed to the statistics display
    bool _contextReported = false;
    std::shared_ptr<ScriptedTouchSource> _script;
    std::shared_ptr<DisplayObject> _root;
    Rectangle _viewPort;
    bool _started = false;
    bool _rendering = true;
    int _drawEvery = 1;
    long long _framesSinceDrawn = 0;
    bool _rootCreated = false;
    std::function<void()> _onRenderBegin;
};

} // namespace platform::display
