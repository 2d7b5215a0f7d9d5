#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.hpp"
#include "tindrel/ui/screen/ITransition.hpp"

namespace tindrel::ui::screen {

/// Carries out one change of a screen layer: one object leaves (its out-transition), another
/// arrives (its in-transition), in order or side by side when the leaving transition does not
/// block others; it reports the arrival and the departure through its two callbacks and
/// cleans up when both are done. A change without transitions completes inside begin().
///
/// A handler keeps itself alive from begin() until its own clean-up; the layer keeps no
/// reference to it. It holds its two objects until then and the parent weakly. It cleans up
/// only the transition runs it started itself, so a run that someone else cuts short still
/// completes its change. A disposed object runs none of its hooks: it is not placed, started
/// or completed; one that is leaving is only taken off the parent (its departure is still
/// reported).
class TransitionHandler : public std::enable_shared_from_this<TransitionHandler> {
  public:
    using Object = std::shared_ptr<ITransition>;
    using ObjectCallback = std::function<void(const Object&)>;

    /// Logs its creation and begins the change at once.
    /// `onDone` runs after the clean-up (the layer starts its next change there).
    static void begin(platform::display::DisplayObjectContainer& parent, Object outObject, Object inObject,
                      bool disposeOnComplete = false, ObjectCallback inStartCallback = {},
                      ObjectCallback outEndCallback = {}, std::function<void()> onDone = {});

    /// The name an object goes by in the log lines: its qualified class name, or "null".
    static std::string nameOf(const Object& object);

    TransitionHandler(std::weak_ptr<platform::display::DisplayObjectContainer> parent, Object outObject,
                      Object inObject, bool disposeOnComplete, ObjectCallback inStartCallback,
                      ObjectCallback outEndCallback, std::function<void()> onDone);

  private:
    void startOut();
    void onOutComplete();
    void startIn();
    void onInComplete();
    void cleanUp();
    static bool isDisposed(const Object& object);

    std::shared_ptr<TransitionHandler> _self; // until clean-up
    std::weak_ptr<platform::display::DisplayObjectContainer> _parent;
    Object _outObject;
    Object _inObject;
    bool _disposeOnComplete;
    ObjectCallback _inStartCallback;
    ObjectCallback _outEndCallback;
    std::function<void()> _onDone;
    bool _inStarted = false;
    bool _inComplete = false;
    bool _outComplete = false;
    bool _cleanedUp = false;
    // The runs this change started, which are the only ones it cleans up.
    std::shared_ptr<transition::TransitionBase> _outTransition;
    std::uint64_t _outRun = 0;
    std::shared_ptr<transition::TransitionBase> _inTransition;
    std::uint64_t _inRun = 0;
};

} // namespace tindrel::ui::screen
