/*
 * Keeps one replaceable random source for the whole process behind a function-local static. A
 * reference from get() lasts only while that source is installed, so take it again after seed() or
 * set().
 */
#include "rivetfall/data/MissionRandom.hpp"

#include <random>

namespace rivetfall::data {

namespace {

std::shared_ptr<tindrel::utils::IRandom>& source()
{
    static std::shared_ptr<tindrel::utils::IRandom> random;
    return random;
}

} // namespace

tindrel::utils::IRandom& MissionRandom::get()
{
    auto& random = source();
    // Two draws of the device make one 64-bit seed, the first shifted into the upper half.
    if (!random)
        random = std::make_shared<tindrel::utils::Random>((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                                          std::random_device{}());
    return *random;
}

void MissionRandom::seed(std::uint64_t seed)
{
    source() = std::make_shared<tindrel::utils::Random>(seed);
}

void MissionRandom::set(std::shared_ptr<tindrel::utils::IRandom> random)
{
    source() = std::move(random);
}

// With count 5, a draw of 0.5 gives 2.5, cut to 2. The count must be at least 1, since 0 would
// give -1.
std::int32_t MissionRandom::index(std::int32_t count)
{
    const auto drawn = static_cast<std::int32_t>(get().nextDouble() * count);
    // A source that answers 1 would step past the end.
    return drawn < count ? drawn : count - 1;
}

} // namespace rivetfall::data
