#include "platform/display/Framework.hpp"

#include <vector>

#include "platform/display/Juggler.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/SdlInput.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchProcessor.hpp"

namespace platform::display {

namespace {

// Frameworks in creation order; the last one is current.
std::vector<Framework*>& frameworks()
{
    static std::vector<Framework*> all;
    return all;
}

bool g_multitouchEnabled = false;

EventDispatcher& fallbackBus()
{
    static const auto bus = std::make_shared<EventDispatcher>();
    return *bus;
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

Framework::Framework(RootFactory rootFactory, double stageWidth, double stageHeight, std::unique_ptr<RenderSupport> renderer)
    : _rootFactory(std::move(rootFactory)), _stage(std::make_shared<Stage>(stageWidth, stageHeight)),
      _juggler(std::make_unique<Juggler>()), _touchProcessor(std::make_unique<TouchProcessor>(_stage)),
      _sdlInput(std::make_unique<SdlInput>(*_touchProcessor, *_stage)),
      _renderer(renderer ? std::move(renderer) : std::make_unique<NullRenderer>()),
      _viewPort{0, 0, stageWidth, stageHeight}
{
    _touchProcessor->setMultitouchEnabled(g_multitouchEnabled);
    // Whoever listened on the bus before this framework existed now listens here.
    fallbackBus().moveListenersTo(*this);
    frameworks().push_back(this);
}

Framework::~Framework()
{
    std::erase(frameworks(), this);
    // The stage and its objects may still be shared by others; they go with their last owner.
    _juggler->purge();
}

void Framework::makeCurrent()
{
    auto& all = frameworks();
    std::erase(all, this);
    all.push_back(this);
}

void Framework::initializeRoot()
{
    if (_rootCreated)
        return;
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
    return _sdlInput->handleEvent(event);
}

void Framework::nextFrame(double passedSeconds)
{
    initializeRoot();
    if (_started)
        advanceTime(passedSeconds);
    if (_rendering)
        render();
}

void Framework::advanceTime(double passedSeconds)
{
    if (_script)
        _script->advanceTime(passedSeconds, *_touchProcessor);
    _touchProcessor->advanceTime(passedSeconds);
    _stage->advanceTime(passedSeconds);
    _juggler->advanceTime(passedSeconds);
}

void Framework::render()
{
    _renderer->nextFrame();
    _renderer->clear(_stage->color(), 1);
    _renderer->renderObject(*_stage, 1);
    _renderer->present();
}

} // namespace platform::display
