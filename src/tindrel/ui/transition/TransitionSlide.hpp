#pragma once
#include "tindrel/ui/transition/TransitionBase.hpp"

namespace tindrel::ui::transition {

/// Moves the target from one point to another. A coordinate given as not-a-number is the
/// target's own at construction. A slide cut short leaves the target at its end point.
class TransitionSlide : public TransitionBase {
  public:
    /// Note the order: x-from, x-to, y-from, y-to; the easing has no default.
    TransitionSlide(const Target& target, double time, std::string transition, double xFrom, double xTo, double yFrom,
                    double yTo);

    std::string qualifiedClassName() const override { return PACKAGE + "::TransitionSlide"; }
    void init() override;
    void cleanUp() override;

    double xFrom() const { return _xFrom; }
    double xTo() const { return _xTo; }
    double yFrom() const { return _yFrom; }
    double yTo() const { return _yTo; }

  protected:
    double _xFrom;
    double _xTo;
    double _yFrom;
    double _yTo;
};

} // namespace tindrel::ui::transition
