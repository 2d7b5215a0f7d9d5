/*
 * Plays queued animations on a set of parts, from the loading of their files to the final
 * clean-up. Requests wait in _animationQueue, nextAnimation makes the front one current, and
 * selectAnimation decides which parts it moves. Each update turns elapsed time into a position in
 * frames, applies holds, loops, completion and markers, and hands the parts their keyframes. No
 * request starts until setUpComponents has set _ready. Callbacks and listeners may call play or
 * dispose in the middle of a step, which is why _disposed and _currentRequest are tested again and
 * again.
 */
#include "tindrel/animation/puppet/Puppet.hpp"

#include <cmath>

#include "tindrel/Engine.hpp"
#include "tindrel/animation/puppet/IPuppetFileLoader.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::animation::puppet {

using events::Events;
using platform::runtime::Value;

Puppet::Puppet(std::shared_ptr<PuppetData> data, std::function<void()> readyCallback, double framesPerSecond)
    : _data(std::move(data)), _readyCallback(std::move(readyCallback)), _framesPerSecond(framesPerSecond)
{
    if (_data)
        _puppeteer->loadAnimations(_data->animations());
    // This nameless request for animation 0 is what plays if nobody asks for another. The puppet
    // is not ready yet, so nextAnimation only notes that playback was wanted and setUpComponents
    // starts it later.
    _animationQueue.push_back(Request{});
    nextAnimation();
    if (_data && _data->componentMap()) {
        std::weak_ptr<bool> alive = _alive;
        _data->componentMap()->loadRequiredFiles(
            [this, alive] {
                if (alive.lock())
                    setUpComponents();
            },
            this);
    } else {
        // Nothing would ever build the parts, so the puppet would never become ready.
        utils::Debugger::logWarning(this, "Puppet " + (_data ? _data->key() : std::string()) +
                                              " has no component map: it shows no parts");
        setUpComponents();
    }
}

Puppet::~Puppet()
{
    if (_readyQueued)
        if (core::GameLoop* loop = Engine::gameLoop())
            loop->clearQueuedMethod(readyFunction());
}

platform::runtime::Function Puppet::readyFunction()
{
    std::weak_ptr<bool> alive = _alive;
    return platform::runtime::Function::keyed(static_cast<void*>(this), "puppetReady", [this, alive] {
        if (alive.lock())
            runReadyCallback();
    });
}

void Puppet::runReadyCallback()
{
    _readyQueued = false;
    if (_readyCallback)
        _readyCallback();
}

void Puppet::setUpComponents()
{
    if (_disposed)
        return;
    if (_data && _data->componentMap())
        applyComponentMap(*_data->componentMap());
    syncComponentsWithAnimation();
    // Set before nextAnimation, which would otherwise just note the request again and start
    // nothing.
    _ready = true;
    if (_playbackRequestedBeforeReady)
        nextAnimation();
    // The callback waits for the loop since this method can run inside the constructor, before the
    // caller holds the puppet.
    if (_readyCallback) {
        if (core::GameLoop* loop = Engine::gameLoop()) {
            _readyQueued = true;
            loop->queueForNextRunLoop(readyFunction());
        } else {
            utils::Debugger::logWarning(this, "No game loop runs the ready callback of puppet " +
                                                  (_data ? _data->key() : std::string()));
        }
    }
}

// Before the puppet is ready this also drops the constructor's request, so the named animation
// comes first; queue would leave it to play after animation 0.
void Puppet::play(const std::string& name, AnimationCallbacks callbacks, bool forceComplete)
{
    if (_disposed)
        return;
    _animationQueue.clear();
    _animationQueue.push_back(Request{_puppeteer->getAnimationIndex(name), std::move(callbacks), forceComplete, name});
    nextAnimation();
}

void Puppet::queue(const std::string& name, AnimationCallbacks callbacks, bool forceComplete)
{
    if (_disposed)
        return;
    _animationQueue.push_back(Request{_puppeteer->getAnimationIndex(name), std::move(callbacks), forceComplete, name});
}

std::optional<std::string> Puppet::currentAnimation() const
{
    return _puppeteer ? _puppeteer->getCurrentAnimationName() : std::nullopt;
}

int Puppet::frame() const
{
    return static_cast<int>(std::floor(_frame));
}

// Decides how the current animation ends: true lets it run to its frame count and finish, false
// makes it loop between its loop bounds.
bool Puppet::queuedOrForced() const
{
    return !_animationQueue.empty() || (_currentRequest && _currentRequest->forceComplete);
}

void Puppet::dispatchAnimationEvent(const std::string& type, const std::optional<std::string>& name)
{
    dispatchEventWith(type, false, Value::map({{"animationName", name ? Value(*name) : Value()}}));
}

void Puppet::nextAnimation()
{
    if (!_ready) {
        _playbackRequestedBeforeReady = true;
        return;
    }
    _playbackRequestedBeforeReady = false;
    // Marking completion before dispatching keeps a listener that calls play from reporting it
    // twice. Such a nested play has already started its own request, so the outer call may find
    // the queue empty below and stop.
    if (_currentRequest && !_completionReported) {
        _completionReported = true;
        dispatchAnimationEvent(Events::PUPPET_COMPLETED_ANIMATION, _currentRequest->name);
    }
    if (_animationQueue.empty() || _disposed)
        return;
    Request request = std::move(_animationQueue.front());
    _animationQueue.pop_front();
    const bool changed = !_currentRequest || _currentRequest->index != request.index;
    _currentRequest = std::move(request);
    _completionReported = false;
    _onCompleteCalled = false;
    _frame = 0;
    _hold = 0;
    selectAnimation(_currentRequest->index, changed);
    onUpdateAfterChildren(0);
    if (_disposed || !_currentRequest)
        return;
    // Name and callback are copied because onStart may start another request or dispose the
    // puppet, which would replace or clear _currentRequest.
    const std::optional<std::string> name = _currentRequest->name;
    if (const auto onStart = _currentRequest->callbacks.onStart)
        onStart();
    dispatchAnimationEvent(Events::PUPPET_STARTED_ANIMATION, name);
}

void Puppet::selectAnimation(int index, bool changed)
{
    if (_debugAnimation)
        index = _puppeteer->getAnimationIndex(*_debugAnimation);
    _puppeteer->setCurrentAnimationByIndex(index);
    _animationSelected = true;
    const Animation* selected = _puppeteer->currentAnimation();
    _currentAnimationData = selected ? _puppeteer->animations()[static_cast<std::size_t>(index)] : nullptr;
    _currentFrameCount = selected ? selected->frameCount : 0;
    // Rebuilt as plain pointers to the parts that have a track. Parts without one leave the
    // display list but stay owned by _mappedComponents and _allComponents for a later animation.
    _currentComponents.clear();
    for (const auto& [key, component] : _mappedComponents) {
        const int track = selected ? selected->getComponentIndex(key) : Animation::COMPONENT_INDEX_NONE;
        component->setIndex(track);
        platform::display::DisplayObject& object = component->displayObject();
        if (track != Animation::COMPONENT_INDEX_NONE) {
            _currentComponents.push_back(component.get());
            if (object.parent() != this)
                addChild(object.self());
        } else {
            object.setVisible(false);
            if (object.parent() == this)
                removeChild(&object);
        }
    }
    // Needed because updateAnimationForTime gives out no keyframes while the puppet is culled,
    // which would leave the parts in the previous animation's pose.
    if (changed)
        _puppeteer->syncComponentsWithFrame(_currentComponents, 0);
}

void Puppet::onUpdateAfterChildren(double deltaTime)
{
    updateAnimationForTime(deltaTime);
    SpriteBase::onUpdateAfterChildren(deltaTime);
}

void Puppet::updateAnimationForTime(double elapsed)
{
    if (!_ready || _disposed || !_currentRequest)
        return;
    const int previousFrame = frame();
    // Milliseconds become frames: 50 ms at 30 frames per second advance 1.5.
    const double advance = elapsed / 1000 * _framesPerSecond;
    // A hold of 0 plays, a positive one counts down in frames while _frame stands still, and
    // HOLD_INDEFINITE waits. Time left over when a hold runs out is dropped: a hold of 1 with an
    // advance of 1.5 ends at 0 and the other 0.5 moves nothing.
    if (_hold == 0) {
        _frame += advance;
    } else if (_hold > 0) {
        _hold = std::max(0.0, _hold - advance);
        if (const auto onHold = _currentRequest->callbacks.onHold)
            onHold();
    } else if (_hold == HOLD_INDEFINITE) {
        if (const auto onHold = _currentRequest->callbacks.onHold)
            onHold();
    }
    if (_disposed || !_currentRequest)
        return;

    const std::shared_ptr<const Animation> animation = _currentAnimationData;
    const double loopStart = animation ? animation->loopStart : 0;
    const double loopEnd = animation ? animation->loopEnd : -1;
    // loopEnd is inclusive: with 9, the loop is over once _frame reaches 10. onLoop runs before
    // the wrap, so a request it queues makes the animation play on to its end instead of going
    // back.
    if (!queuedOrForced() && _hold == 0 && _frame >= loopEnd + 1)
        if (const auto onLoop = _currentRequest->callbacks.onLoop)
            onLoop();
    if (_disposed || !_currentRequest)
        return;
    // _onCompleteCalled limits onComplete to once per request, as a forced request with nothing
    // queued stays current and can meet the other conditions on later steps too.
    if (_frame >= _currentFrameCount && queuedOrForced() && !_onCompleteCalled) {
        _onCompleteCalled = true;
        if (const auto onComplete = _currentRequest->callbacks.onComplete)
            onComplete();
    }
    if (_disposed || !_currentRequest)
        return;

    // A waiting or forced request cancels even an indefinite hold, which could otherwise keep the
    // frame count from being reached. With forceComplete and an empty queue, nextAnimation reports
    // the end and leaves this request current.
    if (queuedOrForced()) {
        _hold = 0;
        if (_frame >= _currentFrameCount)
            nextAnimation();
    } else if (_hold == 0 && _frame >= loopEnd + 1) {
        // Carries the excess into the next round to keep the speed even. With a loop from 2 to 9
        // the length is 8: _frame 10.5 becomes 2.5, and 27 has an overshoot of 17, loses two
        // lengths and becomes 3.
        double overshoot = _frame - (loopEnd + 1);
        const double loopLength = loopEnd + 1 - loopStart;
        // A loop start past the loop end + 1 has no length to take off: it restarts at the start.
        if (loopLength <= 0)
            overshoot = 0;
        else if (overshoot > loopLength)
            overshoot -= loopLength * (std::ceil(overshoot / loopLength) - 1);
        while (loopLength > 0 && overshoot > loopLength)
            overshoot -= loopLength;
        _frame = loopStart + overshoot;
        dispatchAnimationEvent(Events::PUPPET_COMPLETED_ANIMATION_LOOP, _currentRequest->name);
    }
    if (_disposed || !_currentRequest)
        return;

    const int currentFrame = frame();
    if (currentFrame != previousFrame && _currentAnimationData) {
        // A marker listener may start another animation and replace _currentAnimationData; this
        // copy keeps the markers alive while they are walked.
        const std::shared_ptr<const Animation> markerAnimation = _currentAnimationData;
        // The frame left is excluded and the frame reached included: going from 3 to 5 visits the
        // markers on 4 and 5, so one on 3 is not repeated.
        auto it = markerAnimation->markers.upper_bound(previousFrame);
        for (; it != markerAnimation->markers.end() && it->first <= currentFrame; ++it) {
            if (!it->second)
                continue;
            const AnimationMarker& marker = *it->second;
            // The length counts in frames, and -1 equals HOLD_INDEFINITE. _frame is not moved back
            // to the marker, and later markers in the same step are still visited.
            if (marker.type == AnimationMarker::MARKER_HOLD)
                _hold = marker.length;
            else
                dispatchEventWith(Events::PUPPET_MARKER, false, Value::map({{"name", Value(marker.name)}}));
            if (_disposed)
                return;
        }
    }
    // Culling skips only the posing; time, callbacks and events above carry on, so the pose
    // catches up on the first step that is not culled.
    if (!isCulled())
        syncComponentsWithAnimation();
}

void Puppet::syncComponentsWithAnimation()
{
    if (_disposed)
        return;
    const int shown = _debugAnimation && _debugFrame != -1 ? _debugFrame : frame();
    _puppeteer->syncComponentsWithFrame(_currentComponents, shown);
    // Most frames keep the order of the last one: check before sorting.
    const auto layerOf = [](const platform::display::DisplayObject& object) {
        const auto* component = dynamic_cast<const IComponent*>(&object);
        return component ? component->layer() : 0;
    };
    int last = std::numeric_limits<int>::min();
    bool sorted = true;
    for (const auto& child : children()) {
        const int layer = layerOf(*child);
        if (layer < last) {
            sorted = false;
            break;
        }
        last = layer;
    }
    if (!sorted)
        sortChildren([&layerOf](const platform::display::DisplayObject& x, const platform::display::DisplayObject& y) {
            return layerOf(x) < layerOf(y);
        });
}

void Puppet::replaceComponent(const std::string& componentKey, std::shared_ptr<IComponent> component)
{
    if (_disposed)
        return;
    std::optional<std::size_t> place;
    if (const auto it = _mappedComponents.find(componentKey); it != _mappedComponents.end()) {
        const std::shared_ptr<IComponent> old = it->second;
        platform::display::DisplayObject& object = old->displayObject();
        // The slot is remembered because _currentComponents holds plain pointers: the old one must
        // be overwritten or erased, or the next sync would use a disposed part.
        for (std::size_t i = 0; i < _currentComponents.size(); ++i)
            if (_currentComponents[i] == old.get())
                place = i;
        std::erase(_allComponents, old);
        // A part that the current animation does not move may have no parent here, so it must be
        // disposed directly.
        if (object.parent() == this)
            removeChild(&object, true);
        else
            object.dispose();
    }
    if (!component) {
        if (place)
            _currentComponents.erase(_currentComponents.begin() + static_cast<std::ptrdiff_t>(*place));
        _mappedComponents.erase(componentKey);
        return;
    }
    _mappedComponents[componentKey] = component;
    const Animation* animation = _animationSelected ? _puppeteer->currentAnimation() : nullptr;
    const int track = animation ? animation->getComponentIndex(componentKey) : Animation::COMPONENT_INDEX_NONE;
    component->setIndex(track);
    if (place)
        _currentComponents[*place] = component.get();
    else if (track != Animation::COMPONENT_INDEX_NONE)
        _currentComponents.push_back(component.get());
    _allComponents.push_back(component);
    platform::display::DisplayObject& object = component->displayObject();
    addChild(object.self());
    object.setVisible(false);
}

std::shared_ptr<IComponent> Puppet::getComponent(const std::string& componentKey) const
{
    const auto it = _mappedComponents.find(componentKey);
    return it == _mappedComponents.end() ? nullptr : it->second;
}

void Puppet::applyComponentMap(const AnimationComponentMap& map)
{
    for (const auto& entry : map.componentList()) {
        // The callback borrows key by reference, so it has to run before buildComponent returns.
        const std::string& key = entry.first;
        if (entry.second)
            _builder.buildComponent(*entry.second, [this, &key](std::shared_ptr<IComponent> component) {
                replaceComponent(key, std::move(component));
            });
    }
}

void Puppet::applyComponentMapByMap(const AnimationComponentMap& map, const std::map<std::string, std::string>& names)
{
    for (const auto& entry : names) {
        const std::string& key = entry.first;
        _builder.buildComponentByName(map, entry.second, [this, &key](std::shared_ptr<IComponent> component) {
            replaceComponent(key, std::move(component));
        });
    }
}

void Puppet::moveGuidePoints(const std::string& guideName, std::optional<platform::display::Point> start,
                             std::optional<platform::display::Point> end)
{
    if (!_puppeteer)
        return;
    for (const auto& animation : _puppeteer->animations()) {
        const auto guide = animation->getGuide(guideName);
        if (!guide)
            continue;
        if (start)
            guide->setStart(*start);
        if (end)
            guide->setEnd(*end);
    }
}

void Puppet::setDebugAnimation(std::optional<std::string> name)
{
    _debugAnimation = std::move(name);
    if (_debugAnimation)
        play(*_debugAnimation);
}

void Puppet::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    const AnimationFrame hidden;
    for (const auto& component : _allComponents)
        component->applyFrame(&hidden);
    if (_readyQueued)
        if (core::GameLoop* loop = Engine::gameLoop())
            loop->clearQueuedMethod(readyFunction());
    _readyQueued = false;
    if (IPuppetFileLoader* loader = IPuppetFileLoader::current())
        loader->unRegisterLoad(this);
    *_alive = false;
    _alive.reset();
    _data.reset();
    _readyCallback = nullptr;
    // Plain pointers go before the parts they point to are released; _allComponents lasts until
    // the end because the loop below still needs it.
    _currentComponents.clear();
    _currentAnimationData.reset();
    _currentRequest.reset();
    _animationQueue.clear();
    SpriteBase::dispose();
    // Parts the last animation did not move are not among the children.
    for (const auto& component : _allComponents)
        component->displayObject().dispose();
    _mappedComponents.clear();
    _allComponents.clear();
}

} // namespace tindrel::animation::puppet
