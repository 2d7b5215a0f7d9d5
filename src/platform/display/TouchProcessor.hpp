#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Touch.hpp"

namespace platform::display {

class DisplayObject;
class EventDispatcher;
class Stage;
class TouchEvent;

/// Turns raw touch input (queued by the SDL adapter or a scripted source, in stage
/// coordinates) into touch events on the display tree, once per frame.
///
/// Each round takes at most one queued change per touch id: touches that began or moved in
/// the round before become "stationary", each changed touch is updated (a touch that begins,
/// and a hovering one, takes the object under it as target and the containers it lies in as
/// its bubble chain), and one touch event holding every current touch bubbles from each
/// changed touch's target up that touch's chain, reaching every object at most once. A touch
/// keeps the chain it began with, so containers the target leaves mid-touch still hear its
/// moves and its end. When a hovering touch moves onto another target, its previous target
/// (and that target's chain) hears the event too, so it can tell the pointer has left. Ended
/// touches are then dropped.
///
/// Touch id 0 is the mouse (or the only finger when multitouch is off). The processor shares
/// the stage with the framework.
class TouchProcessor {
public:
    static constexpr double MULTITAP_TIME = 0.3;     // seconds between taps of one multi-tap
    static constexpr double MULTITAP_DISTANCE = 25;  // stage points between them

    explicit TouchProcessor(std::shared_ptr<Stage> stage);

    /// Queues a change of a touch at stage coordinates. Phases: "began", "moved", "ended",
    /// "hover"; throws runtime::Error "Invalid touch phase [phase]" for any other. With
    /// multitouch off, touches other than id 0 are ignored.
    void enqueue(int touchId, const std::string& phase, double globalX, double globalY, double pressure = 1,
                 double width = 1, double height = 1);
    /// The mouse pointer left the window: a hovering mouse moves just off the stage.
    void enqueueMouseLeftStage();
    /// Processes the queue.
    void advanceTime(double seconds);

    bool multitouchEnabled() const { return _multitouchEnabled; }
    void setMultitouchEnabled(bool value) { _multitouchEnabled = value; }
    /// With the control key held, the mouse drives a second touch mirrored through the centre
    /// of the stage.
    bool simulateMultitouch() const { return _simulateMultitouch; }
    void setSimulateMultitouch(bool value) { _simulateMultitouch = value; }
    /// While blocked, the processor takes no new touch: changes of a touch that is not down
    /// (a touch beginning, a hovering mouse) are dropped, while touches already down move and
    /// end as usual.
    bool blocked() const { return _blocked; }
    void setBlocked(bool value) { _blocked = value; }
    /// The keyboard's modifier state, reported with every touch event.
    void setModifiers(bool shiftDown, bool ctrlDown);

    const std::vector<std::shared_ptr<Touch>>& currentTouches() const { return _currentTouches; }
    std::size_t queuedChanges() const { return _queue.size(); }
    /// Whether the mouse is over (or pressing) an object that asks for the hand cursor.
    bool handCursor() const { return _handCursor; }

private:
    struct Change {
        int id;
        std::string phase;
        double x, y, pressure, width, height;
    };
    struct Tap {
        double x, y, timestamp;
        int tapCount;
    };

    void push(Change change);
    /// Sends the event from the chain's first object (its target) up the rest of the chain.
    static void dispatchAlong(const std::vector<std::shared_ptr<DisplayObject>>& chain, TouchEvent& event,
                              std::vector<EventDispatcher*>& visited);
    void processTouch(const Change& change);
    void processTap(Touch& touch);
    std::shared_ptr<Touch> currentTouch(int id) const;
    /// Whether the touch of that id is down (began, moved or resting).
    bool isDown(int id) const;
    void updateHandCursor();

    std::shared_ptr<Stage> _stage;
    std::deque<Change> _queue;
    std::vector<std::shared_ptr<Touch>> _currentTouches;
    std::vector<Tap> _lastTaps;
    double _elapsedTime = 0;
    bool _multitouchEnabled = false;
    bool _simulateMultitouch = false;
    bool _shiftDown = false;
    bool _ctrlDown = false;
    bool _handCursor = false;
    bool _blocked = false;
};

} // namespace platform::display
