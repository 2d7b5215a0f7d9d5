#pragma once
#include <memory>

namespace platform::display {
class DisplayObjectContainer;
}

namespace tindrel::ui::transition {
class TransitionBase;
}

namespace tindrel::ui::screen {

/// What a transition handler needs of an object it moves onto or off a layer: the object's own
/// in- and out-transitions (owned by the object) and the four moments of a change. The handler
/// holds the object until the change is done; an object disposed meanwhile answers with no
/// transitions.
class ITransition {
  public:
    virtual ~ITransition() = default;

    /// The transition to play when the object arrives, or null.
    virtual std::shared_ptr<transition::TransitionBase> inTransition() const = 0;
    /// The transition to play when the object leaves, or null.
    virtual std::shared_ptr<transition::TransitionBase> outTransition() const = 0;
    /// The object is about to arrive; it places itself in `parent`.
    virtual void onStartIn(platform::display::DisplayObjectContainer& parent) = 0;
    /// The object is about to leave.
    virtual void onStartOut() = 0;
    /// The arrival has finished.
    virtual void onInComplete() = 0;
    /// The departure has finished; the object leaves its parent, disposing itself when asked.
    virtual void onOutComplete(bool dispose) = 0;
};

} // namespace tindrel::ui::screen
