#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "rivetfall/game/fight/FightEventBus.hpp"

namespace rivetfall::ui {

/// Counts the battle feedbacks that are running ("MAKING_SELECTION", "FRENZY", "DAMAGE"), each
/// name once. When the first starts it sends "FEEDBACK_ACTIVE" on its own dispatcher, and when
/// the last ends "FEEDBACK_INACTIVE", each on the next run of the game loop and only when the
/// count still agrees then; the battle pauses its display queue in between. The run-loop
/// deferral is handed in, so the counter runs on the game loop or on a fight's virtual clock.
class FeedbackManager {
public:
    static inline const std::string FEEDBACK_ACTIVE = "FEEDBACK_ACTIVE";
    static inline const std::string FEEDBACK_INACTIVE = "FEEDBACK_INACTIVE";
    static inline const std::string MAKING_SELECTION = "MAKING_SELECTION";
    static inline const std::string FRENZY = "FRENZY";
    static inline const std::string DAMAGE = "DAMAGE";

    /// Runs a function on the next run of the loop.
    using Deferral = std::function<void(std::function<void()>)>;

    explicit FeedbackManager(Deferral queueForNextRunLoop);

    /// Starts a feedback; a name already running is counted once.
    void activate(const std::string& name);
    /// Ends a feedback; a name that is not running is ignored.
    void deactivate(const std::string& name);
    bool active() const { return _feedbackCounter > 0; }
    int count() const { return _feedbackCounter; }
    bool isActive(const std::string& name) const { return _feedback.count(name) != 0; }

    /// The dispatcher of "FEEDBACK_ACTIVE" and "FEEDBACK_INACTIVE".
    game::fight::FightEventBus& events() { return _events; }

  private:
    Deferral _queueForNextRunLoop;
    int _feedbackCounter = 0;
    std::set<std::string> _feedback;
    game::fight::FightEventBus _events;
    // A check queued for a later run does nothing once the manager has gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace rivetfall::ui
