#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/core/action/Action.hpp"

namespace platform::display {
class Tween;
}

namespace rivetfall::core::action {

/// Runs tweens on the game loop and completes when every chain of them (a tween and the tweens
/// that follow it) has finished; each chain's own completion handler still runs first. With no
/// tweens, or told to complete at once, it completes as it starts and the tweens run on.
/// Built by code only.
class TweenWrapperAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    explicit TweenWrapperAction(std::shared_ptr<platform::display::Tween> tween, bool completeImmediately = false);
    explicit TweenWrapperAction(std::vector<std::shared_ptr<platform::display::Tween>> tweens,
                                bool completeImmediately = false);
    std::string qualifiedClassName() const override { return PACKAGE + "::TweenWrapperAction"; }
    void start() override;

    /// Chains not finished yet.
    std::size_t runningChains() const { return _running.size(); }

  private:
    void onChainComplete(const platform::display::Tween* first);

    std::vector<std::shared_ptr<platform::display::Tween>> _tweens;
    std::vector<const platform::display::Tween*> _running;
    bool _completeImmediately = false;
    bool _completed = false;
};

} // namespace rivetfall::core::action
