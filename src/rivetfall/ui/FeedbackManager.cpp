/*
 * Turns the first start and last end of named feedbacks into deferred events: the set filters out
 * repeated names, the counter finds the edges, and the queued check reads the counter again.
 */
#include "rivetfall/ui/FeedbackManager.hpp"

#include "platform/runtime/Error.hpp"

namespace rivetfall::ui {

FeedbackManager::FeedbackManager(Deferral queueForNextRunLoop) : _queueForNextRunLoop(std::move(queueForNextRunLoop))
{
    if (!_queueForNextRunLoop)
        throw platform::runtime::Error("FeedbackManager needs a way to run on the next loop run");
}

void FeedbackManager::activate(const std::string& name)
{
    if (!_feedback.insert(name).second)
        return;
    if (++_feedbackCounter == 1) {
        // The weak pointer is tested before any member is read, because `this` may be gone by
        // then. After a start and an end in one run the counter is back at 0, so no active event
        // goes out.
        _queueForNextRunLoop([this, alive = std::weak_ptr<int>(_alive)] {
            if (!alive.expired() && _feedbackCounter > 0)
                _events.dispatchEventWith(FEEDBACK_ACTIVE);
        });
    }
}

void FeedbackManager::deactivate(const std::string& name)
{
    if (_feedback.erase(name) == 0)
        return;
    if (--_feedbackCounter == 0) {
        _queueForNextRunLoop([this, alive = std::weak_ptr<int>(_alive)] {
            if (!alive.expired() && _feedbackCounter == 0)
                _events.dispatchEventWith(FEEDBACK_INACTIVE);
        });
    }
}

} // namespace rivetfall::ui
