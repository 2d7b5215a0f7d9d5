#pragma once
#include <chrono>
#include <cmath>
#include <cstdint>

namespace platform::runtime {

/// The runtime clock: milliseconds since the runtime started. Injectable so that tests and
/// headless runs decide how time passes.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t millis() const = 0;
};

/// Real time from the steady clock.
class SystemClock : public Clock {
public:
    SystemClock() : _start(std::chrono::steady_clock::now()) {}
    std::int64_t millis() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _start)
            .count();
    }

private:
    std::chrono::steady_clock::time_point _start;
};

/// Time that moves only when told to (tests).
class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t start = 0) : _now(start) {}
    std::int64_t millis() const override { return _now; }
    void set(std::int64_t now) { _now = now; }
    void advance(std::int64_t millis) { _now += millis; }

private:
    std::int64_t _now;
};

/// Time that moves by a fixed step each time step() is called (deterministic headless runs).
/// Step k reads round(k * stepMillis), so a timer of the same period falls due on every step.
class FixedStepClock : public Clock {
public:
    explicit FixedStepClock(double stepMillis) : _step(stepMillis) {}
    std::int64_t millis() const override { return std::llround(static_cast<double>(_steps) * _step); }
    void step() { ++_steps; }
    double stepMillis() const { return _step; }

private:
    double _step;
    std::int64_t _steps = 0;
};

} // namespace platform::runtime
