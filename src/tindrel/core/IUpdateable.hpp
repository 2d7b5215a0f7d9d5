#pragma once

namespace tindrel::core {

/// Anything the game loop updates once per tick with the elapsed milliseconds.
class IUpdateable {
public:
    virtual ~IUpdateable() = default;
    virtual void update(double millis) = 0;
};

} // namespace tindrel::core
