#include "tindrel/core/action/WaitAction.hpp"

#include "platform/display/IAnimatable.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"

namespace tindrel::core::action {

using platform::runtime::Value;

/// Counts the seconds it is advanced by and completes its action once when they reach the
/// wait time; then asks the loop to drop it. It watches the action weakly, and reads the loop
/// only while that loop advances it.
class WaitAction::DelayedCompletion : public platform::display::EventDispatcher, public platform::display::IAnimatable {
public:
    DelayedCompletion(std::weak_ptr<platform::runtime::Object> action, double seconds, const GameLoop& loop)
        : _action(std::move(action)), _seconds(seconds), _loop(loop), _startReading(loop.clockReadings())
    {
    }
    void advanceTime(double seconds) override
    {
        // Time counts from start(): the time of a tick whose clock was read before the wait
        // began (one started by an updateable, or by an action that completed in this tick's
        // advance) went by before it, and a wait of 0 ends on the next tick.
        if (_done || _loop.clockReadings() == _startReading)
            return;
        _elapsed += seconds;
        if (_elapsed < _seconds - TIME_TOLERANCE)
            return;
        _done = true;
        dispatchEventWith(platform::display::Event::REMOVE_FROM_JUGGLER);
        if (auto action = std::dynamic_pointer_cast<WaitAction>(_action.lock()))
            action->complete();
    }
    bool isComplete() const override { return _done; }
    void cancel() { _done = true; }

private:
    std::weak_ptr<platform::runtime::Object> _action;
    double _seconds;
    const GameLoop& _loop;
    std::uint64_t _startReading;
    double _elapsed = 0;
    bool _done = false;
};

WaitAction::WaitAction(double waitTime) : _waitTime(waitTime) {}

WaitAction::~WaitAction()
{
    cancel();
}

void WaitAction::start()
{
    GameLoop* loop = Engine::gameLoop();
    if (!loop)
        throw platform::runtime::Error("WaitAction needs the game loop");
    cancel();
    _delayedCall = std::make_shared<DelayedCompletion>(weak_from_this(), _waitTime, *loop);
    loop->addAnimatable(_delayedCall);
    Action::start();
}

void WaitAction::cancel()
{
    if (!_delayedCall)
        return;
    _delayedCall->cancel();
    if (GameLoop* loop = Engine::gameLoop())
        loop->removeAnimatable(_delayedCall.get());
    _delayedCall.reset();
}

void WaitAction::dispose()
{
    cancel();
}

Value WaitAction::serialize() const
{
    return Value::map({{"waitTime", _waitTime}});
}

void WaitAction::deserialize(const Value& data)
{
    _waitTime = data.get("waitTime").toNumber();
}

} // namespace tindrel::core::action
