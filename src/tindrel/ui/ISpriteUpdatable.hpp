#pragma once

namespace tindrel::ui {

/// Anything whose two hooks the sprite update walk calls once per game-loop tick, around the
/// walk of its children (or, for an extra updatable, inside the hooks of the sprite it rides
/// on). deltaTime is the elapsed time in milliseconds.
class ISpriteUpdatable {
  public:
    virtual ~ISpriteUpdatable() = default;
    virtual void onUpdateBeforeChildren(double deltaTime) = 0;
    virtual void onUpdateAfterChildren(double deltaTime) = 0;
};

} // namespace tindrel::ui
