#pragma once
#include <cstdint>

namespace rivetfall::game::board {

/// The tile types a chain holds, bit (1 << t) for each type t present, and its fusion tiles.
struct ComboSignature {
    std::uint32_t signature = 0;
    int fusionCount = 0;

    bool operator==(const ComboSignature&) const = default;
};

} // namespace rivetfall::game::board
