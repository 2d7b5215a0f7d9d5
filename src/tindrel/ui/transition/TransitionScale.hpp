#pragma once
#include "tindrel/ui/transition/TransitionBase.hpp"

namespace tindrel::ui::transition {

/// Scales the target on both axes from one factor to another. The end factor comes first.
class TransitionScale : public TransitionBase {
  public:
    TransitionScale(const Target& target, double time, double toScale, double fromScale,
                    std::string transition = "linear");

    std::string qualifiedClassName() const override { return PACKAGE + "::TransitionScale"; }
    void init() override;

    double toScale() const { return _toScale; }
    double fromScale() const { return _fromScale; }

  private:
    double _toScale;
    double _fromScale;
};

} // namespace tindrel::ui::transition
