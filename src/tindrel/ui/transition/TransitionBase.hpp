#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/Callback.hpp"
#include "platform/runtime/Object.hpp"

namespace tindrel::ui::transition {

/// A timed animation of one property of a target sprite that moves a screen (or a part of it)
/// onto or off its layer, with a touch shield on the target while it runs. Its tween runs on
/// the game loop's animatables, so it stands still while the loop is deactivated. A transition
/// may be started any number of times; each start is a new run with a new tween.
///
/// Every run ends by calling its completion function exactly once: when its tween has run its
/// full time, or, if it is cut short (cleaned up, disposed, or started again), at that moment.
/// A caller that shares the transition with others cleans up only its own run (cleanUpRun).
///
/// Ownership: the screen that holds a transition owns it. The transition points to its target
/// weakly (the target is often the screen itself); it owns its tween and its shield.
class TransitionBase : public platform::runtime::Object {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.transition";
    using Target = std::shared_ptr<platform::display::DisplayObjectContainer>;
    using Function = platform::runtime::Function;

    /// time in seconds; easing one of the tween's easing names. Throws runtime::Error for an
    /// unknown easing name.
    TransitionBase(const Target& target, double time, std::string transition = "linear");
    ~TransitionBase() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::TransitionBase"; }

    /// As an out-transition, the in-transition of the same change waits until this one ends.
    bool blocksOthers = true;
    /// A touch shield over the target while it runs.
    bool blocksInput = true;
    /// The shield covers the whole screen instead of the target.
    bool blocksScreenInput = false;

    bool blocksOtherTransitions() const { return blocksOthers; }

    /// Starts a run and returns its number. A run still in progress is cut short first. Without
    /// a target or a game loop the run completes at once (with a warning).
    std::uint64_t start(Function completion);
    /// Sets the target's start values and the tween's end values; the base sets none.
    virtual void init();
    /// Stops the tween and removes the shield; completes a run that had not finished. Nothing
    /// when the transition is not started.
    virtual void cleanUp();
    /// cleanUp, but only while `run` is the current run.
    void cleanUpRun(std::uint64_t run);
    /// cleanUp, then forgets the target.
    virtual void dispose();

    /// From start until cleanUp (the tween may have ended).
    bool isStarted() const { return static_cast<bool>(_tween); }
    /// The current run's number (0 before the first start).
    std::uint64_t currentRun() const { return _run; }
    Target target() const { return _target.lock(); }
    double time() const { return _time; }
    const std::string& transition() const { return _transition; }
    const std::shared_ptr<platform::display::Tween>& tween() const { return _tween; }
    const std::shared_ptr<platform::display::Quad>& inputBlocker() const { return _inputBlocker; }

  protected:
    /// Adds a tween of this transition's time and easing to the game loop; false without one.
    static bool addToGameLoop(const std::shared_ptr<platform::display::Tween>& tween);
    static void removeFromGameLoop(const std::shared_ptr<platform::display::Tween>& tween);

    std::weak_ptr<platform::display::DisplayObjectContainer> _target;
    std::shared_ptr<platform::display::Tween> _tween;
    double _time;
    std::string _transition;
    std::shared_ptr<platform::display::Quad> _inputBlocker;

  private:
    void onTweenComplete();
    void makeInputBlocker(platform::display::DisplayObjectContainer& target);
    void finishRun();

    std::uint64_t _run = 0;
    Function _completion; // the current run's, until it has been called
};

} // namespace tindrel::ui::transition
