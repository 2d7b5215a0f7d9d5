#pragma once
#include "tindrel/ui/transition/TransitionBase.hpp"

namespace tindrel::ui::transition {

/// Fades the target's alpha from 0 to 1 (fading in) or from 1 to 0, linearly.
class TransitionFade : public TransitionBase {
  public:
    TransitionFade(const Target& target, double time, bool fadeIn);

    std::string qualifiedClassName() const override { return PACKAGE + "::TransitionFade"; }
    void init() override;

    double startAlpha() const { return _startAlpha; }
    double endAlpha() const { return _endAlpha; }

  private:
    double _startAlpha;
    double _endAlpha;
};

} // namespace tindrel::ui::transition
