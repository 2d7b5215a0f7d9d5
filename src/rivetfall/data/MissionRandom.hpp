#pragma once
#include <cstdint>
#include <memory>

#include "tindrel/utils/Random.hpp"

namespace rivetfall::data {

/// The random source of mission runs: the draws of their rewards and the wear on equipment.
/// Seeded from the system once on first use; a seed replaces it, so a run can be replayed.
class MissionRandom {
  public:
    static tindrel::utils::IRandom& get();
    static void seed(std::uint64_t seed);
    /// Draws from the given source from now on; null goes back to a system-seeded one.
    static void set(std::shared_ptr<tindrel::utils::IRandom> random);
    /// A whole number in [0, count) from one draw: the fraction times the count, cut.
    static std::int32_t index(std::int32_t count);
};

} // namespace rivetfall::data
