#pragma once
#include <cstdint>
#include <random>

namespace tindrel::utils {

/// A source of uniformly distributed random numbers. Everything that draws at random takes
/// one, so a seed replays the same draws.
class IRandom {
public:
    virtual ~IRandom() = default;
    /// A number in [0, 1).
    virtual double nextDouble() = 0;
};

/// A seeded 64-bit Mersenne Twister; the same seed gives the same numbers on every machine.
class Random : public IRandom {
public:
    explicit Random(std::uint64_t seed = 5489u) : _engine(seed) {}
    double nextDouble() override
    {
        // The top 53 bits make a double in [0, 1) without the library's distribution, whose
        // results may differ between standard libraries.
        return static_cast<double>(_engine() >> 11) * 0x1.0p-53;
    }
    void seed(std::uint64_t seed) { _engine.seed(seed); }

private:
    std::mt19937_64 _engine;
};

} // namespace tindrel::utils
