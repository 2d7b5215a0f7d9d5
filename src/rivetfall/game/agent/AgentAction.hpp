#pragma once
#include <memory>
#include <string>

#include "platform/runtime/Object.hpp"

namespace rivetfall::game::fight {
class FightContext;
}

namespace rivetfall::game::robot {
class GameRobot;
}

namespace rivetfall::game::agent {

class BehaviourState;

/// One step of an enemy behaviour: activated when its behaviour reaches it, running until it
/// completes, activated again when the behaviour comes back to it. An action that blocks input
/// holds the board's input block from activation to completion. Built from data through the
/// object constructor; its behaviour owns it, and it holds its robot weakly.
class AgentAction : public platform::runtime::Object {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.game.agent";

    std::string qualifiedClassName() const override { return PACKAGE + "::AgentAction"; }

    bool isComplete() const { return _complete; }
    bool running() const { return _running; }
    bool inputBlocked() const { return _inputBlocked; }
    /// Drops the owner, releases a held input block and cancels whatever the action waits for.
    virtual void dispose();
    /// Keeps the owner (not the behaviour); the behaviour calls it right after construction.
    virtual void initialize(BehaviourState& behaviour, const std::shared_ptr<robot::GameRobot>& owner);
    virtual void activate();
    virtual void update(double millis);

  protected:
    AgentAction() = default;

    /// Ends the action: releases the input block and lets the agent re-choose its behaviour.
    virtual void complete();
    void reset() { _complete = false; }
    std::shared_ptr<robot::GameRobot> owner() const { return _owner.lock(); }
    /// The owner's fight; null before initialisation. It outlives the action.
    fight::FightContext* fight() const { return _fight; }
    void releaseInputBlock();

    std::weak_ptr<robot::GameRobot> _owner;
    fight::FightContext* _fight = nullptr;
    bool _running = false;
    bool _complete = false;
    bool _blocksInput = false;
    bool _inputBlocked = false;
    bool _disposed = false;
};

} // namespace rivetfall::game::agent
