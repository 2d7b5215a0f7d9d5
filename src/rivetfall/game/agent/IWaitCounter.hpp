#pragma once

namespace rivetfall::game::agent {

/// The counter that shows an enemy's wait: the move counter binds itself to a wait this way.
class IWaitCounter {
  public:
    virtual ~IWaitCounter() = default;
    /// True for a wait counted in time, false for one counted in the player's turns.
    virtual void setType(bool isTime) = 0;
    /// Milliseconds left for a timer, turns left otherwise.
    virtual void updateCount(double remaining) = 0;
};

} // namespace rivetfall::game::agent
