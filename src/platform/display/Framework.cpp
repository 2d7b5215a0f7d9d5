/*
 * Runs display instances frame by frame and keeps the process-wide list whose last entry is
 * current. The public constructors end in the private one, which settles renderer and GL context,
 * takes over the fallback bus's listeners and joins the list. nextFrame then makes the root once,
 * advances input, stage and juggler while started, and draws. A context that was made anew calls
 * back through the restored handler, which leads to the same "contextCreated" report as the first
 * frame.
 */
#include "platform/display/Framework.hpp"

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLRenderSupport.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/MiniBitmapFont.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/SdlInput.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/StatsDisplay.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

// Frameworks in creation order; the last one is current.
std::vector<Framework*>& frameworks()
{
    static std::vector<Framework*> all;
    return all;
}

bool g_multitouchEnabled = false;
bool g_handleLostContext = true;

EventDispatcher& fallbackBus()
{
    static const auto bus = std::make_shared<EventDispatcher>();
    return *bus;
}

std::unordered_map<std::string, std::any>& fallbackContextData()
{
    static std::unordered_map<std::string, std::any> data;
    return data;
}

// Refuses an unknown mode or profile before any window is opened. The size covers the viewport's
// offset too: one at x 10 and 320 wide asks for 330. An empty viewport still asks for 1.
std::unique_ptr<GLContext> openContext(SDL_Window* window, const Rectangle& viewPort, const std::string& renderMode,
                                       const std::string& profile)
{
    if (renderMode != "auto")
        throw runtime::Error("Unsupported render mode [" + renderMode + "]");
    if (profile != "baseline" && profile != "baselineConstrained" && profile != "baselineExtended")
        throw runtime::Error("Unsupported context profile [" + profile + "]");
    GLContextOptions options;
    options.window = window;
    options.width = std::max(1, static_cast<int>(std::lround(viewPort.x + viewPort.width)));
    options.height = std::max(1, static_cast<int>(std::lround(viewPort.y + viewPort.height)));
    return std::make_unique<GLContext>(options);
}

} // namespace

Framework* Framework::current()
{
    return frameworks().empty() ? nullptr : frameworks().back();
}

EventDispatcher& Framework::bus()
{
    if (Framework* f = current())
        return *f;
    return fallbackBus();
}

bool Framework::multitouchEnabled()
{
    return g_multitouchEnabled;
}

void Framework::setMultitouchEnabled(bool value)
{
    g_multitouchEnabled = value;
    if (Framework* f = current())
        f->_touchProcessor->setMultitouchEnabled(value);
}

bool Framework::handleLostContext()
{
    return g_handleLostContext;
}

// Reaches every living framework with a GL context, whereas the multitouch switch changes just the
// current one and leaves the others as they are.
void Framework::setHandleLostContext(bool value)
{
    g_handleLostContext = value;
    for (Framework* f : frameworks())
        if (f->_glContext)
            f->_glContext->setRestoresTextures(value);
}

Framework::Framework(RootFactory rootFactory, double stageWidth, double stageHeight, std::unique_ptr<RenderSupport> renderer)
    : Framework(std::move(rootFactory), stageWidth, stageHeight, nullptr, std::move(renderer))
{
}

Framework::Framework(RootFactory rootFactory, SDL_Window* window, const Rectangle& viewPort,
                     const std::string& renderMode, const std::string& profile)
    : Framework(std::move(rootFactory), viewPort.width, viewPort.height,
                openContext(window, viewPort, renderMode, profile), nullptr)
{
    _profile = profile;
    setViewPort(viewPort);
}

// An owned context gets a GLRenderSupport when no renderer came with it; a given GLRenderSupport
// lends its context without handing over ownership. Otherwise _glContext stays null, and a missing
// renderer becomes a NullRenderer.
Framework::Framework(RootFactory rootFactory, double stageWidth, double stageHeight, std::unique_ptr<GLContext> context,
                     std::unique_ptr<RenderSupport> renderer)
    : _rootFactory(std::move(rootFactory)), _stage(std::make_shared<Stage>(stageWidth, stageHeight)),
      _juggler(std::make_unique<Juggler>()), _touchProcessor(std::make_unique<TouchProcessor>(_stage)),
      _sdlInput(std::make_unique<SdlInput>(*_touchProcessor, *_stage)), _ownedContext(std::move(context)),
      _renderer(std::move(renderer)), _viewPort{0, 0, stageWidth, stageHeight}
{
    if (_ownedContext) {
        _glContext = _ownedContext.get();
        if (!_renderer)
            _renderer = std::make_unique<GLRenderSupport>(*_ownedContext);
    } else if (auto* gl = dynamic_cast<GLRenderSupport*>(_renderer.get())) {
        _glContext = &gl->renderer().context();
    }
    if (!_renderer)
        _renderer = std::make_unique<NullRenderer>();
    _nativeOverlay = std::make_shared<NativeOverlay>(_touchProcessor.get());
    if (_glContext) {
        _glContext->setRestoresTextures(g_handleLostContext);
        _restoredHandler = _glContext->addRestoredHandler([this] { onContextRestored(); });
    }
    _touchProcessor->setMultitouchEnabled(g_multitouchEnabled);
    // Whoever listened on the bus before this framework existed now listens here.
    fallbackBus().moveListenersTo(*this);
    // Joins the list last, so current() does not hand out a half-built framework and an exception
    // above leaves no dangling entry.
    frameworks().push_back(this);
}

Framework::~Framework()
{
    std::erase(frameworks(), this);
    // The handler holds a bare pointer to this framework, and a borrowed context lives on, so a
    // handler left behind would be called on a destroyed object at the next loss.
    if (_glContext)
        _glContext->removeRestoredHandler(_restoredHandler);
    // The stage and its objects may still be shared by others; they go with their last owner.
    _juggler->purge();
}

std::unordered_map<std::string, std::any>& Framework::contextData()
{
    return _glContext ? _glContext->data() : _nullContextData;
}

std::unordered_map<std::string, std::any>& Framework::currentContextData()
{
    if (Framework* f = current())
        return f->contextData();
    return fallbackContextData();
}

const std::shared_ptr<BitmapFont>& Framework::miniFont()
{
    if (!_miniFont) {
        const BitmapData bitmap = MiniBitmapFont::bitmap();
        std::shared_ptr<Texture> page;
        if (_glContext)
            page = GLTexture::fromBitmap(*_glContext, bitmap);
        else
            page = std::make_shared<NullTexture>(bitmap.width(), bitmap.height());
        _miniFont = MiniBitmapFont::create(std::move(page));
    }
    return _miniFont;
}

void Framework::reportContextCreated()
{
    // Set before the event goes out. A loss reported before the first frame counts too, and
    // initializeRoot then sends no second report.
    _contextReported = true;
    dispatchEventWith(CONTEXT_CREATED);
}

// Runs after the context has taken its textures through restore. With restoring switched off the
// font page came back empty, so its action is run here, before the report reaches the listeners.
void Framework::onContextRestored()
{
    // The framework's own font page is the framework's to refill, whoever restores the rest.
    if (_miniFont && _glContext && !_glContext->restoresTextures())
        if (auto* page = dynamic_cast<GLTexture*>(_miniFont->texture().get()); page && page->restoreAction())
            page->restoreAction()(*page);
    reportContextCreated();
}

void Framework::simulateContextLoss()
{
    if (_glContext)
        _glContext->simulateContextLoss(); // reports through the restored handler
    else
        reportContextCreated();
}

void Framework::makeCurrent()
{
    // Moved to the end rather than added again, so the list keeps one entry per framework and the
    // former current one takes over when this one goes.
    auto& all = frameworks();
    std::erase(all, this);
    all.push_back(this);
}

void Framework::initializeRoot()
{
    if (_rootCreated)
        return;
    if (!_contextReported)
        reportContextCreated();
    // Set before the factory runs, so a factory that calls back in here does not build a second
    // root. An empty factory or a null root is final: "rootCreated" is not sent and the factory is
    // not asked again.
    _rootCreated = true;
    if (!_rootFactory)
        return;
    _root = _rootFactory();
    if (!_root)
        return;
    _stage->addChildAt(_root, 0);
    dispatchEventWith(ROOT_CREATED, false, runtime::Value(_root));
}

void Framework::start()
{
    _started = true;
    _rendering = true;
}

void Framework::stop(bool suspendRendering)
{
    _started = false;
    _rendering = !suspendRendering;
}

void Framework::setViewPort(const Rectangle& viewPort)
{
    _viewPort = viewPort;
    _sdlInput->setViewPort(viewPort);
}

// A viewport 640 wide over a stage 320 wide gives 2; a stage without width gives 1 instead of a
// division by zero.
double Framework::contentScaleFactor() const
{
    const double stageWidth = _stage->stageWidth();
    return stageWidth > 0 ? _viewPort.width / stageWidth : 1;
}

StatsDisplay& Framework::statsDisplay()
{
    if (!_stats)
        _stats = std::make_shared<StatsDisplay>(miniFont());
    return *_stats;
}

void Framework::showStatsAt(const std::string& hAlign, const std::string& vAlign, double scale)
{
    // Both names are checked before anything is stored, so a bad one leaves the panel as it was.
    if (hAlign != "left" && hAlign != "center" && hAlign != "right")
        throw runtime::Error("Invalid horizontal align: " + hAlign);
    if (vAlign != "top" && vAlign != "center" && vAlign != "bottom")
        throw runtime::Error("Invalid vertical align: " + vAlign);
    _statsHAlign = hAlign;
    _statsVAlign = vAlign;
    statsDisplay().setScaleX(scale);
    statsDisplay().setScaleY(scale);
    _showStats = true;
}

bool Framework::simulateMultitouch() const
{
    return _touchProcessor->simulateMultitouch();
}

void Framework::setSimulateMultitouch(bool value)
{
    _touchProcessor->setSimulateMultitouch(value);
}

bool Framework::handCursor() const
{
    return _touchProcessor->handCursor();
}

bool Framework::handleSdlEvent(const SDL_Event& event)
{
    // The overlay lies above the stage: it hears the button first; the stage hears it too
    // unless the overlay blocks touches.
    if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) && event.button.button == SDL_BUTTON_LEFT) {
        // The overlay works in stage coordinates, so the window position is converted first; moves
        // and other buttons go to the adapter alone.
        const double x = _sdlInput->toStageX(event.button.x), y = _sdlInput->toStageY(event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN)
            _nativeOverlay->mouseDown(x, y);
        else
            _nativeOverlay->mouseUp(x, y);
    }
    return _sdlInput->handleEvent(event);
}

void Framework::nextFrame(double passedSeconds)
{
    initializeRoot();
    if (_started)
        advanceTime(passedSeconds);
    // Adds up over frames that are not drawn, until drawFrame passes it on and clears it.
    _statsSeconds += passedSeconds;
    if (!_rendering)
        return;
    // The counter is compared before it goes up: with 3 it reads 0, 1, 2, 3, so the first and
    // fourth frames are drawn. At 0.02 s a frame, the fourth then brings 0.06 s to the statistics.
    if (_drawEvery > 1 && _framesSinceDrawn++ % _drawEvery != 0)
        return;
    if (_onRenderBegin)
        _onRenderBegin();
    render();
}

void Framework::advanceTime(double passedSeconds)
{
    // Scripted touches go in before the processor works through its input, so they count in this
    // frame; stage and juggler follow the touches.
    if (_script)
        _script->advanceTime(passedSeconds, *_touchProcessor);
    _touchProcessor->advanceTime(passedSeconds);
    _stage->advanceTime(passedSeconds);
    _juggler->advanceTime(passedSeconds);
}

void Framework::render()
{
    drawFrame();
    _renderer->present();
}

void Framework::drawFrame()
{
    // Set at every frame because the viewport can change between frames. What follows is drawn
    // from bottom to top.
    _renderer->setProjection(_stage->stageWidth(), _stage->stageHeight(), _viewPort);
    _renderer->nextFrame();
    _renderer->clear(_stage->color(), 1);
    _renderer->renderObject(*_stage, 1);
    _renderer->finishQuadBatch();
    _nativeOverlay->render(*_renderer, _glContext);
    if (_showStats) {
        // The figures are the stage's, counted before the panel itself is drawn.
        StatsDisplay& stats = statsDisplay();
        stats.update(_statsSeconds, _renderer->frameDrawCalls(), _renderer->frameQuads());
        const double w = stats.width(), h = stats.height();
        const double sw = _stage->stageWidth(), sh = _stage->stageHeight();
        // Centring rounds down to whole stage points: a panel 51 wide on a stage 320 wide goes to
        // floor(134.5) = 134.
        stats.setX(_statsHAlign == "left" ? 0 : _statsHAlign == "right" ? sw - w : std::floor((sw - w) / 2));
        stats.setY(_statsVAlign == "top" ? 0 : _statsVAlign == "bottom" ? sh - h : std::floor((sh - h) / 2));
        _renderer->renderObject(stats, 1);
    }
    // Cleared with the panel hidden too, so showing it later does not begin with a long stretch of
    // old time.
    _statsSeconds = 0;
    _renderer->finishFrame();
}

} // namespace platform::display
