/*
 * Starts the application and takes it down again. The constructor publishes the settings through
 * Engine and runs init, which puts up the splash, prepares the native stage and makes the display
 * framework. Once the framework reports its root, onRootCreated hands the splash over as a
 * texture, initialises the root and starts the framework. From then on the application's handlers
 * drive the game loop and the framework, and onResize keeps settings, viewport and input in step
 * with the native stage. The destructor detaches those handlers before it releases what they use.
 */
#include "tindrel/Tindrel.hpp"

#include <cmath>

#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/NativeBitmap.hpp"
#include "platform/display/NativeBitmapData.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/SdlInput.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/UncaughtErrors.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/EngineRoot.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/social/IFacebook.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel {

using platform::display::Event;
using platform::display::EventListener;
using platform::display::Framework;
using platform::runtime::UncaughtErrors;
using utils::Debugger;

Tindrel::Tindrel(TindrelProperties& properties, PlatformProperties& platformProperties, GameClass gameClass,
                 platform::runtime::Application& application)
    : _properties(properties), _platformProperties(platformProperties), _application(application),
      _gameClass(std::move(gameClass))
{
    // Both records are published before init, because the root's constructor and its init read
    // them through Engine. Engine keeps bare pointers, which the destructor sets back to null.
    Engine::setProperties(&_properties);
    Engine::setPlatformProperties(&_platformProperties);
    Debugger::enabled = _properties.debugMode;
    Debugger::verbosity = _properties.debugVerbosity;
    // In debug mode an uncaught error takes the runtime's default course and ends the run.
    if (!_properties.debugMode) {
        UncaughtErrors::setHandler([this](const std::exception& error) { return onUncaughtError(error); });
        // Remembered so that the destructor clears the handler only if this object installed one.
        _handlesUncaughtErrors = true;
    }
    init();
}

// Timer and handlers go first, since their callbacks capture this object and reach into the root
// and the framework. The settings stay published until both are released, so code that runs during
// their destruction can still read them.
Tindrel::~Tindrel()
{
    if (_resizeTimer)
        _application.timers().clear(*_resizeTimer);
    if (_handlesUncaughtErrors)
        UncaughtErrors::clearHandler();
    _application.setFrameHandler(nullptr);
    _application.setEventHandler(nullptr);
    _application.setActivateHandler(nullptr);
    _application.setDeactivateHandler(nullptr);
    _application.nativeStage().setResizeHandler(nullptr);
    // The screen manager's layers hang under the root, which goes with the framework.
    core::ScreenManager::destroyInstance();
    if (_displayFramework)
        _displayFramework->removeEventListener(Framework::ROOT_CREATED,
                                               EventListener::member(this, &Tindrel::onRootCreated));
    _background.reset();
    _root.reset();
    _displayFramework.reset();
    Engine::setSocialPlatform(nullptr);
    _properties.frameworkContentScaleFactor = nullptr;
    Engine::setObjectConstructor(nullptr);
    Engine::setPlatformProperties(nullptr);
    Engine::setProperties(nullptr);
}

void Tindrel::init()
{
    Debugger::log(this, "Initializing Ulta Tindrel...");
    showSplash();
    initializeStage();
    if (_properties.useCustomContextMenu)
        initializeContextMenu();
    // The splash has to wait for this call, because the overlay it is added to belongs to the
    // framework. Index 0 puts it beneath whatever else the overlay holds, such as message boxes.
    initializeDisplayFramework();
    // The overlay, the runtime's display list here, comes with the framework.
    if (_background)
        _displayFramework->nativeOverlay().addChildAt(_background, 0);
    onResize();
}

void Tindrel::showSplash()
{
    // With no image class, or one that yields no picture, _background stays null, and the later
    // steps check for that.
    if (!_properties.backgroundImageClass)
        return;
    auto picture = _properties.backgroundImageClass();
    if (!picture)
        return;
    _background = std::make_shared<platform::display::NativeBitmap>(picture, true);
    const auto& stage = _application.nativeStage();
    if (_properties.isMobile) {
        const auto viewPort = _properties.viewPort().value_or(platform::display::Rectangle{
            0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())});
        // On a mobile device the picture is stretched to the viewport, each axis by itself: a 640
        // wide picture in a 960 wide viewport gets a horizontal scale of 1.5. Elsewhere it keeps
        // its size and is centred.
        _background->setScaleX(viewPort.width / picture->width());
        _background->setScaleY(viewPort.height / picture->height());
    } else {
        _background->setX((stage.stageWidth() - _background->width()) / 2);
        _background->setY((stage.stageHeight() - _background->height()) / 2);
    }
}

void Tindrel::initializeContextMenu()
{
    _contextMenu.clear();
    for (const auto& [caption, link] : _properties.customContextMenuItems)
        _contextMenu.emplace_back(caption, link);
}

// Turns the splash into a texture for the root and gives up the native bitmap. The caller must
// make sure that _background is set. The pixels are copied into the texture before the picture is
// disposed of.
std::shared_ptr<platform::display::Texture> Tindrel::takeSplashAsTexture()
{
    const auto picture = _background->bitmapData();
    const double factor = _properties.scaleFactor();
    // A factor that is zero, negative, infinite or not a number falls back to 1, as the sizes
    // below are divided by it. With a factor of 2, a 1024 wide picture gives a null texture 512
    // wide.
    const double scale = std::isfinite(factor) && factor > 0 ? factor : 1;
    std::shared_ptr<platform::display::Texture> texture;
    if (auto* context = _displayFramework->context()) {
        platform::display::GLTextureOptions options;
        options.scale = scale;
        auto glTexture = platform::display::GLTexture::fromBitmap(*context, picture->toBitmapData(), options);
        // Its pixels are freed below: after a lost context the splash is not refilled.
        glTexture->setRestoreAction([](platform::display::GLTexture&) {});
        texture = glTexture;
    } else {
        texture = std::make_shared<platform::display::NullTexture>(picture->width() / scale,
                                                                  picture->height() / scale, scale);
    }
    _background->removeFromParent();
    picture->dispose();
    _background.reset();
    return texture;
}

void Tindrel::initializeStage()
{
    auto& stage = _application.nativeStage();
    stage.scaleMode = _properties.stageScaleMode;
    stage.align = _properties.stageAlign;
    if (_properties.isMobile)
        stage.quality = "low";
    // Without this setting a later change of the native stage's size does not reach onResize from
    // here; the calls from init and from the timer are made regardless.
    if (_properties.handleStageResize)
        _application.nativeStage().setResizeHandler([this] { onResize(); });
}

void Tindrel::initializeDisplayFramework()
{
    Framework::setMultitouchEnabled(_properties.multitouchEnabled);
    // The framework restores lost textures itself, whatever `handleLostContext` says.
    Framework::setHandleLostContext(true);
    auto& stage = _application.nativeStage();
    const auto viewPort = _properties.viewPort().value_or(platform::display::Rectangle{
        0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())});
    const platform::runtime::Clock& clock = _application.clock();
    platform::runtime::TimerQueue* timers = &_application.timers();
    // The root is kept in _root as well as handed to the framework, so that the application's
    // handlers can reach it. Until the factory has run, _root is null and the handlers skip it.
    auto factory = [this, &clock, timers]() -> std::shared_ptr<platform::display::DisplayObject> {
        _root = _gameClass(clock, timers);
        return _root;
    };
    // Without a window the framework is given only the design size. Its context may be null, which
    // is why the context is tested before each use.
    _displayFramework = _application.window()
                            ? std::make_unique<Framework>(factory, _application.window(), viewPort, "auto",
                                                          _properties.contextProfile)
                            : std::make_unique<Framework>(factory, _properties.stageWidth(), _properties.stageHeight());
    // Frames drawn as fast as the fixed-step clock goes would queue up in the GL driver.
    if (_application.options().fixedStep && _displayFramework->context())
        _displayFramework->context()->setWaitsForEarlierFrames(true);
    // The display list is measured in design units, independent of the viewport. With fluidCanvas,
    // onResize replaces these values.
    _displayFramework->stage()->setStageWidth(_properties.stageWidth());
    _displayFramework->stage()->setStageHeight(_properties.stageHeight());
    _displayFramework->setSimulateMultitouch(_properties.simulateMultiTouch);
    // The settings ask the framework at each call instead of holding a number. The function
    // captures this object, so the destructor removes it.
    _properties.frameworkContentScaleFactor = [this] { return _displayFramework->contentScaleFactor(); };
    _displayFramework->addEventListener(Framework::ROOT_CREATED, EventListener::member(this, &Tindrel::onRootCreated));
    Engine::setBgColor(_properties.bgColor);

    _application.setEventHandler([this](const SDL_Event& event) { _displayFramework->handleSdlEvent(event); });
    _application.setFrameHandler([this](double passedSeconds) {
        // The game loop exists only after the root's init. It runs ahead of the framework's frame,
        // so its changes are in place when the framework takes its turn.
        if (_root && _root->gameLoop())
            _root->gameLoop()->onEnterFrame(passedSeconds);
        _displayFramework->nextFrame(passedSeconds);
    });
    _application.setActivateHandler([this] {
        if (_root)
            _root->onAppActivate();
    });
    _application.setDeactivateHandler([this] {
        if (_root)
            _root->onAppDeactivate();
    });
}

void Tindrel::onRootCreated(Event&)
{
    _displayFramework->removeEventListener(Framework::ROOT_CREATED, EventListener::member(this, &Tindrel::onRootCreated));
    std::shared_ptr<platform::display::Texture> splash;
    // A splash that is no longer on the overlay is not converted, and the root's init then
    // receives null.
    if (_background && _background->parent())
        splash = takeSplashAsTexture();
    if (!_root)
        return;
    // The root creates its services, the game loop among them, before the framework is started.
    _root->init(splash);
    _displayFramework->start();
    _resizeTimer = _application.timers().setTimeout(
        RESIZE_AGAIN_AFTER_MILLIS, platform::runtime::Function::keyed(this, "resizeAgain", [this] {
            // Emptied first, because the timer has fired and the destructor must not clear it any
            // more.
            _resizeTimer.reset();
            onResize();
        }));
}

void Tindrel::onResize()
{
    auto& stage = _application.nativeStage();
    // A stage with no area leaves the layout as it was, and no resize event is sent.
    if (stage.stageWidth() <= 0 || stage.stageHeight() <= 0)
        return;
    if (_properties.fluidCanvas && _displayFramework) {
        // A native stage 1200 wide with a scale factor of 2 gives a display list 600 units wide.
        _displayFramework->stage()->setStageWidth(stage.stageWidth() / _properties.scaleFactor());
        _displayFramework->stage()->setStageHeight(stage.stageHeight() / _properties.scaleFactor());
    }
    if (_background && _background->parent()) {
        // An 800 wide splash on a 1280 wide stage lands at x = 240.
        _background->setX((stage.stageWidth() - _background->width()) / 2);
        _background->setY((stage.stageHeight() - _background->height()) / 2);
    }
    // The settings are brought up to date before the viewport is read from them, and the event
    // goes out last, so that its listeners find the new values.
    _properties.updateDisplayProperties();
    if (_displayFramework) {
        if (const auto& viewPort = _properties.viewPort())
            _displayFramework->setViewPort(*viewPort);
        _displayFramework->sdlInput().setWindowSize(stage.stageWidth(), stage.stageHeight());
    }
    events::GlobalEventBus::dispatchEventWith(Event::RESIZE);
}

// Gives the same answer for every error and does not look at it. It is installed only outside
// debug mode.
bool Tindrel::onUncaughtError(const std::exception&) { return true; }

// Prefers the reload function from the settings. Without one the running application exits with
// code 0, and with no application nothing happens.
void Tindrel::reloadApplication()
{
    auto* properties = Engine::properties();
    if (properties && properties->reloadApplicationFunction) {
        properties->reloadApplicationFunction();
        return;
    }
    if (auto* application = platform::runtime::Application::current())
        application->exit(0);
}

} // namespace tindrel
