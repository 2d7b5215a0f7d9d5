/*
 * Runs a second slide beside the inherited one: the left target uses the base's tween, and the
 * right target gets its own with the same time and easing. Each init builds the right tween anew,
 * and cleanUp settles the right side before the left. Nothing here listens for the right tween's
 * end, so it does not finish the run.
 */
#include "tindrel/ui/transition/TransitionSplitSlide.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/core/ValueConversion.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::transition {

using platform::display::DisplayObjectContainer;
using platform::display::Tween;
using platform::runtime::Value;

TransitionSplitSlide::TransitionSplitSlide(const Target& leftTarget, const Target& rightTarget, double time,
                                           std::string transition, const Point& leftFrom, const Point& leftTo,
                                           std::optional<Point> rightFrom, std::optional<Point> rightTo)
    : TransitionSlide(leftTarget, time, std::move(transition), leftFrom.x, leftTo.x, leftFrom.y, leftTo.y),
      _targetRight(rightTarget)
{
    // Both right points share this fallback: with the right target at {100, 0}, giving only
    // right-from {300, 0} slides it from 300 back to 100.
    const Point rightPosition = rightTarget ? Point{rightTarget->x(), rightTarget->y()} : Point{};
    _rightFrom = rightFrom.value_or(rightPosition);
    _rightTo = rightTo.value_or(rightPosition);
}

TransitionSplitSlide::~TransitionSplitSlide()
{
    // The base does not know this second tween, so it has to be taken off the game loop here.
    if (_tweenRight)
        removeFromGameLoop(_tweenRight);
}

std::shared_ptr<TransitionSplitSlide> TransitionSplitSlide::fromArguments(const platform::runtime::ValueList& args)
{
    if (args.size() < 6 || args.size() > 8)
        throw platform::runtime::Error("Argument count mismatch on TransitionSplitSlide. Expected 6 to 8, got " +
                                       std::to_string(args.size()) + ".");
    // An index past the end and an explicit null both mean a missing point, so six arguments leave
    // both right points to the constructor's fallback.
    const auto point = [&](std::size_t i) -> std::optional<Point> {
        if (i >= args.size() || args[i].isNull())
            return std::nullopt;
        return layout::LayoutUtil::readPoint(args[i]);
    };
    // The left target has no fallback position: without both of its points the slide would
    // silently run from or to the origin.
    const auto leftPoint = [&](std::size_t i, const char* role) {
        if (!args[i].isMap())
            throw platform::runtime::Error(
                "Missing point on TransitionSplitSlide. Expected an {x, y} record as argument " +
                std::to_string(i + 1) + " (" + role + "), got " + args[i].toString() + ".");
        return layout::LayoutUtil::readPoint(args[i]);
    };
    return std::make_shared<TransitionSplitSlide>(
        core::fromValue<Target>(args[0]), core::fromValue<Target>(args[1]), core::fromValue<double>(args[2]),
        core::fromValue<std::string>(args[3]), leftPoint(4, "left-from"), leftPoint(5, "left-to"), point(6), point(7));
}

void TransitionSplitSlide::init()
{
    TransitionSlide::init();
    // A repeated init without cleanUp must take the earlier right tween off the loop before the
    // pointer to it is lost.
    if (_tweenRight)
        removeFromGameLoop(_tweenRight);
    _tweenRight.reset();
    const Target right = _targetRight.lock();
    if (!right)
        return;
    _tweenRight = std::make_shared<Tween>(right, _time, _transition);
    _tweenRight->moveTo(_rightTo.x, _rightTo.y);
    right->setX(_rightFrom.x);
    right->setY(_rightFrom.y);
    addToGameLoop(_tweenRight);
}

void TransitionSplitSlide::cleanUp()
{
    // This comes before the base's cleanUp, which may call the completion function. That function
    // then finds both targets at their end points, and a run it starts keeps its new right tween.
    if (_tweenRight) {
        if (const Target right = _targetRight.lock()) {
            right->setX(_rightTo.x);
            right->setY(_rightTo.y);
        }
        removeFromGameLoop(_tweenRight);
        _tweenRight.reset();
    }
    TransitionSlide::cleanUp();
}

void TransitionSplitSlide::dispose()
{
    // The right target is forgotten last, because the cleanUp inside the base's dispose still
    // needs it to set the end point.
    TransitionSlide::dispose();
    _targetRight.reset();
}

} // namespace tindrel::ui::transition
