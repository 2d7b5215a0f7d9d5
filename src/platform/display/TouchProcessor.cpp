/*
 * Collects raw touch changes in a queue and, when time is advanced, plays them out in rounds that
 * update the touches and dispatch one event each. The input calls append changes and leave the
 * touches alone; advanceTime works the queue off. Touch objects persist between rounds and are
 * shared with the events, so a listener that keeps one sees its later state. Modifier keys are
 * read when a round is dispatched, not when its changes were queued.
 */
#include "platform/display/TouchProcessor.hpp"

#include <algorithm>

#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

constexpr int kMouseId = 0;
constexpr int kMirrorId = 1;

} // namespace

TouchProcessor::TouchProcessor(std::shared_ptr<Stage> stage) : _stage(std::move(stage))
{
    if (!_stage)
        throw runtime::Error("A touch processor needs a stage");
}

void TouchProcessor::enqueue(int touchId, const std::string& phase, double globalX, double globalY, double pressure,
                             double width, double height)
{
    // Stationary is a valid phase, but only advanceTime assigns it. Checking before the multitouch
    // filter makes a bad phase throw even for a touch that would be ignored.
    if (!TouchPhase::isValid(phase) || phase == TouchPhase::STATIONARY)
        throw runtime::Error("Invalid touch phase [" + phase + "]");
    if (!_multitouchEnabled && touchId != kMouseId)
        return;
    push({touchId, phase, globalX, globalY, pressure, width, height});
    // Going through push lets the mirror work with multitouch off. On an 800 by 600 stage a mouse
    // at (100, 50) drives a mirror at (700, 550).
    if (touchId == kMouseId && _simulateMultitouch && _ctrlDown && phase != TouchPhase::HOVER)
        push({kMirrorId, phase, _stage->stageWidth() - globalX, _stage->stageHeight() - globalY, pressure, width, height});
}

void TouchProcessor::push(Change change)
{
    _queue.push_back(std::move(change));
}

void TouchProcessor::setModifiers(bool shiftDown, bool ctrlDown)
{
    const bool wasCtrlDown = _ctrlDown;
    _shiftDown = shiftDown;
    _ctrlDown = ctrlDown;
    if (!_simulateMultitouch || wasCtrlDown == ctrlDown)
        return;
    // Pressing or releasing control while the mouse is down starts or ends the mirrored touch.
    const auto mouse = currentTouch(kMouseId);
    if (!mouse || mouse->phase() == TouchPhase::HOVER || mouse->phase() == TouchPhase::ENDED)
        return;
    const double mx = _stage->stageWidth() - mouse->globalX();
    const double my = _stage->stageHeight() - mouse->globalY();
    const auto mirror = currentTouch(kMirrorId);
    if (ctrlDown && !mirror)
        push({kMirrorId, TouchPhase::BEGAN, mx, my, 1, 1, 1});
    else if (!ctrlDown && mirror)
        push({kMirrorId, TouchPhase::ENDED, mx, my, 1, 1, 1});
}

void TouchProcessor::enqueueMouseLeftStage()
{
    const auto mouse = currentTouch(kMouseId);
    if (!mouse || mouse->phase() != TouchPhase::HOVER)
        return;
    // Move the pointer to just outside the nearest edge, where nothing can be hit.
    const double w = _stage->stageWidth();
    const double h = _stage->stageHeight();
    double x = mouse->globalX();
    double y = mouse->globalY();
    const double toLeft = x, toRight = w - x, toTop = y, toBottom = h - y;
    // std::min returns one of these very values, so the exact comparisons below find it. On an 800
    // by 600 stage a pointer at (790, 300) is 10 from the right edge and moves to (801, 300).
    const double nearest = std::min({toLeft, toRight, toTop, toBottom});
    if (nearest == toLeft)
        x = -1;
    else if (nearest == toRight)
        x = w + 1;
    else if (nearest == toTop)
        y = -1;
    else
        y = h + 1;
    push({kMouseId, TouchPhase::HOVER, x, y, 1, 1, 1});
}

bool TouchProcessor::isDown(int id) const
{
    const auto touch = currentTouch(id);
    return touch && touch->phase() != TouchPhase::HOVER && touch->phase() != TouchPhase::ENDED;
}

std::shared_ptr<Touch> TouchProcessor::currentTouch(int id) const
{
    for (const auto& t : _currentTouches)
        if (t->id() == id)
            return t;
    return nullptr;
}

void TouchProcessor::advanceTime(double seconds)
{
    _elapsedTime += seconds;
    std::erase_if(_lastTaps, [this](const Tap& tap) { return _elapsedTime - tap.timestamp > MULTITAP_TIME; });

    std::vector<int> processedIds;
    struct Hovering {
        std::shared_ptr<Touch> touch;
        std::vector<std::shared_ptr<DisplayObject>> chain; // the previous target first
    };
    std::vector<Hovering> hovering;
    std::vector<EventDispatcher*> visited;

    // Began, moved and ended queued for one touch take three rounds, so each phase gets its own
    // event. Changes a listener queues during dispatch are handled in this same call.
    while (!_queue.empty()) {
        processedIds.clear();
        hovering.clear();
        for (const auto& t : _currentTouches)
            if (t->_phase == TouchPhase::BEGAN || t->_phase == TouchPhase::MOVED)
                t->_phase = TouchPhase::STATIONARY;

        // One change per touch id per round, in the order they came.
        while (!_queue.empty() && std::ranges::find(processedIds, _queue.front().id) == processedIds.end()) {
            const Change change = std::move(_queue.front());
            _queue.pop_front();
            // A dropped change is not entered in processedIds, so it does not use up its id's
            // turn. Once a beginning is dropped, its moves and end are dropped too while the block
            // lasts.
            if (_blocked && !isDown(change.id))
                continue;
            // The old chain is copied before processTouch can replace the target; afterwards
            // nothing would show which object the pointer left.
            if (const auto touch = currentTouch(change.id);
                touch && touch->_phase == TouchPhase::HOVER && touch->target())
                hovering.push_back({touch, touch->bubbleChain()});
            processTouch(change);
            processedIds.push_back(change.id);
        }

        TouchEvent event(_currentTouches, _shiftDown, _ctrlDown);
        visited.clear();
        // A pointer that moved off its hover target tells that target first.
        for (const auto& h : hovering)
            if (h.touch->target() != h.chain.front())
                dispatchAlong(h.chain, event, visited);
        for (const int id : processedIds)
            if (const auto touch = currentTouch(id); touch && touch->target())
                dispatchAlong(touch->bubbleChain(), event, visited);

        // Removal waits until after dispatch so that listeners still see the ended touch. A later
        // beginning under the same id gets a new Touch.
        std::erase_if(_currentTouches, [](const auto& t) { return t->_phase == TouchPhase::ENDED; });
    }
    updateHandCursor();
}

void TouchProcessor::dispatchAlong(const std::vector<std::shared_ptr<DisplayObject>>& chain, TouchEvent& event,
                                   std::vector<EventDispatcher*>& visited)
{
    std::vector<EventDispatcher*> above;
    above.reserve(chain.size());
    // Starts at 1 because the target itself dispatches. The chain must not be empty; callers check
    // for a target first.
    for (std::size_t i = 1; i < chain.size(); ++i)
        above.push_back(chain[i].get());
    chain.front()->dispatchEventOnce(event, above, visited);
}

void TouchProcessor::processTouch(const Change& change)
{
    auto touch = currentTouch(change.id);
    if (!touch) {
        touch = std::make_shared<Touch>(change.id);
        // Starting at the change's own position makes the previous and current positions agree, so
        // a new touch shows no movement.
        touch->_globalX = change.x;
        touch->_globalY = change.y;
        _currentTouches.push_back(touch);
    }
    touch->_previousGlobalX = touch->_globalX;
    touch->_previousGlobalY = touch->_globalY;
    touch->_globalX = change.x;
    touch->_globalY = change.y;
    touch->_phase = change.phase;
    touch->_timestamp = _elapsedTime;
    touch->_pressure = change.pressure;
    touch->_width = change.width;
    touch->_height = change.height;

    // Moves and ends keep the target found at the beginning, even when the touch is over something
    // else by then.
    if (change.phase == TouchPhase::HOVER || change.phase == TouchPhase::BEGAN) {
        DisplayObject* hit = _stage->hitTest({change.x, change.y}, true);
        touch->setTarget(hit ? hit->self() : std::shared_ptr<DisplayObject>{});
    }
    if (change.phase == TouchPhase::BEGAN)
        processTap(*touch);
}

void TouchProcessor::processTap(Touch& touch)
{
    // Comparing squares avoids a root: offsets of 15 and 20 give 225 + 400 = 625, exactly 25
    // squared, and still count as near.
    constexpr double maxSq = MULTITAP_DISTANCE * MULTITAP_DISTANCE;
    const auto near = std::ranges::find_if(_lastTaps, [&](const Tap& tap) {
        const double dx = tap.x - touch._globalX;
        const double dy = tap.y - touch._globalY;
        return dx * dx + dy * dy <= maxSq;
    });
    if (near != _lastTaps.end()) {
        touch._tapCount = near->tapCount + 1;
        // The new tap takes the old one's place, so time and distance are measured from the latest
        // tap and a third quick tap counts 3.
        _lastTaps.erase(near);
    } else {
        touch._tapCount = 1;
    }
    _lastTaps.push_back({touch._globalX, touch._globalY, _elapsedTime, touch._tapCount});
}

void TouchProcessor::updateHandCursor()
{
    _handCursor = false;
    const auto mouse = currentTouch(kMouseId);
    if (!mouse)
        return;
    const auto target = mouse->target();
    // Climbs the parents as they are now, not the chain stored in the touch.
    for (const DisplayObject* o = target.get(); o; o = o->parent())
        if (o->useHandCursor()) {
            _handCursor = true;
            return;
        }
}

} // namespace platform::display
