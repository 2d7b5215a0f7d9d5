#pragma once
#include <string>

#include "platform/runtime/Object.hpp"

namespace rivetfall::game::board {

class IComboRobot;

/// An effect an equipment combo carries. A persistent effect applies even while its combo's
/// bonus effects are disabled. Built from data; owned by its combo.
class BonusEffect : public platform::runtime::Object {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.game";

    bool persistent() const { return _persistent; }
    /// The strength after this effect; unchanged here.
    virtual double modifyStrength(IComboRobot* sender, IComboRobot* target, double strength);
    /// What the effect does when its combo fires; returns the strength it passes on.
    virtual double activate(IComboRobot* sender, IComboRobot* target, double strength) = 0;

  protected:
    explicit BonusEffect(bool persistent = false) : _persistent(persistent) {}

    bool _persistent = false;
};

} // namespace rivetfall::game::board
