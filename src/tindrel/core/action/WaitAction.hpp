#pragma once
#include <memory>
#include <vector>

#include "tindrel/core/action/Action.hpp"

namespace tindrel::core::action {

/// Waits a number of seconds of game-loop time: a delayed call on the game loop's animatables,
/// so it does not advance while the loop is inactive. Time counts from start(): a tick that
/// read the clock before start() does not count, and a wait of 0 ends on the next tick.
class WaitAction : public Action {
public:
    explicit WaitAction(double waitTime = 0);
    ~WaitAction() override;

    void start() override;
    void dispose() override;
    platform::runtime::Value serialize() const override;
    void deserialize(const platform::runtime::Value& data) override;

    double waitTime() const { return _waitTime; }

    std::string qualifiedClassName() const override { return PACKAGE + "::WaitAction"; }

private:
    class DelayedCompletion;
    void cancel();

    double _waitTime;
    std::shared_ptr<DelayedCompletion> _delayedCall; // shared with the game loop
};

} // namespace tindrel::core::action
