#pragma once
#include <memory>
#include <string>

#include "platform/runtime/Value.hpp"
#include "rivetfall/game/agent/AgentAction.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"

namespace rivetfall::game::agent {

class IWaitCounter;

/// An enemy wait: for a number of the player's turns, or ("timer") for a number of seconds of
/// the agent's update time. It announces itself with "WAIT_AGENT_ACTION_ACTIVATED" so that the
/// move counter binds itself and shows what is left. Its completion asks for no re-choice: the
/// behaviour moves on at the agent's next update. The counter is held weakly.
class WaitAgentAction : public AgentAction {
  public:
    static inline const std::string TYPE_TIMER = "timer";

    WaitAgentAction(double amount, const platform::runtime::Value& type = {});

    std::string qualifiedClassName() const override { return PACKAGE + "::WaitAgentAction"; }

    void activate() override;
    void update(double millis) override;
    void dispose() override;
    /// Binds the counter: it learns the kind of wait and what is left.
    void setMoveCounter(const std::shared_ptr<IWaitCounter>& counter);

    bool isTime() const { return _isTime; }
    /// Milliseconds for a timer, turns otherwise.
    double amount() const { return _amount; }
    double remaining() const { return _remaining; }

  protected:
    void complete() override;

  private:
    void onTurnCompleteEvent(const fight::FightEvent& event);
    void showRemaining();

    bool _isTime;
    double _amount;
    double _remaining = 0;
    std::weak_ptr<IWaitCounter> _counter;
    bool _listening = false;
};

} // namespace rivetfall::game::agent
