#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Point.hpp"
#include "platform/display/TouchPhase.hpp"

namespace platform::display {

class DisplayObject;

/// One finger (or the mouse) on the stage: where it is and was, in stage coordinates, its
/// phase, the object it started on and the containers that object lay in then (its bubble
/// chain, which the touch's events travel up whatever the object's parents are later). The
/// touch processor updates the same record for as long as the touch lasts; listeners may keep
/// it. The target and its chain are held weakly.
class Touch {
public:
    explicit Touch(int id) : _id(id) {}

    int id() const { return _id; }
    const std::string& phase() const { return _phase; }
    double globalX() const { return _globalX; }
    double globalY() const { return _globalY; }
    double previousGlobalX() const { return _previousGlobalX; }
    double previousGlobalY() const { return _previousGlobalY; }
    /// Taps in quick succession at about the same place (1 for a single tap).
    int tapCount() const { return _tapCount; }
    /// The touch processor's clock at the last change, in seconds.
    double timestamp() const { return _timestamp; }
    double pressure() const { return _pressure; }
    double width() const { return _width; }
    double height() const { return _height; }

    /// The object hit when the touch began (or, while hovering, the one under the pointer);
    /// null when nothing was hit or the object is gone.
    std::shared_ptr<DisplayObject> target() const { return _target.lock(); }
    /// The target and the containers above it, bottom up, as they stood when the touch began
    /// (while hovering: when the pointer came over the target); those that are gone are left out.
    std::vector<std::shared_ptr<DisplayObject>> bubbleChain() const;

    /// The position in the space of `space` (the stage's when null).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    /// The movement since the previous position, in the space of `space`.
    Point getMovement(const DisplayObject* space) const;
    /// Whether `object` is on the bubble chain: the target, or a container it lay in when the
    /// touch began.
    bool isTouching(const DisplayObject* object) const;

private:
    friend class TouchProcessor;

    int _id;
    std::string _phase = TouchPhase::HOVER;
    double _globalX = 0, _globalY = 0, _previousGlobalX = 0, _previousGlobalY = 0;
    int _tapCount = 0;
    double _timestamp = 0;
    double _pressure = 1, _width = 1, _height = 1;
    /// Takes `target` (may be null) and the containers it lies in now as the bubble chain.
    void setTarget(const std::shared_ptr<DisplayObject>& target);

    std::weak_ptr<DisplayObject> _target;
    std::vector<std::weak_ptr<DisplayObject>> _bubbleChain; // the target first
};

} // namespace platform::display
