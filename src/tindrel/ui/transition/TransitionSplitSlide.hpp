#pragma once
#include <optional>

#include "platform/display/Point.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/ui/transition/TransitionSlide.hpp"

namespace tindrel::ui::transition {

/// Two slides of the same time and easing: the left target (the slide's own, which carries
/// the shield and whose tween ends the run) and a right target. Both left points are required;
/// a missing right point is the right target's position at construction. Built by code
/// (layouts cannot give points and a second sprite), though data may name it.
class TransitionSplitSlide : public TransitionSlide {
  public:
    using Point = platform::display::Point;

    TransitionSplitSlide(const Target& leftTarget, const Target& rightTarget, double time, std::string transition,
                         const Point& leftFrom, const Point& leftTo, std::optional<Point> rightFrom = std::nullopt,
                         std::optional<Point> rightTo = std::nullopt);

    /// The object constructor's factory: six to eight arguments, points as {x, y} records
    /// (null for a missing right point). Throws runtime::Error for a wrong count and for a
    /// left point that is not a record.
    static std::shared_ptr<TransitionSplitSlide> fromArguments(const platform::runtime::ValueList& args);

    ~TransitionSplitSlide() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::TransitionSplitSlide"; }
    /// The slide's start values, then the right target's tween, added to the game loop.
    void init() override;
    void cleanUp() override;
    void dispose() override;

    Target rightTarget() const { return _targetRight.lock(); }
    const Point& rightFrom() const { return _rightFrom; }
    const Point& rightTo() const { return _rightTo; }
    const std::shared_ptr<platform::display::Tween>& rightTween() const { return _tweenRight; }

  private:
    std::weak_ptr<platform::display::DisplayObjectContainer> _targetRight;
    Point _rightFrom;
    Point _rightTo;
    std::shared_ptr<platform::display::Tween> _tweenRight;
};

} // namespace tindrel::ui::transition
