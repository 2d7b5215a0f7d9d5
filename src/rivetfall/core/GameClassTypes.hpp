#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "tindrel/core/ClassType.hpp"

namespace rivetfall::core {

/// The game's classes that data may build, added to the engine's by the game's object
/// constructor. KEYS is the fixed list of the game's registry keys that data and layout files
/// use; all() holds one explicit ClassType per class that exists so far, and grows as the
/// classes are written.
class GameClassTypes {
public:
    static constexpr std::size_t COUNT = 109;
    static const std::array<std::string_view, COUNT> KEYS;
    static std::vector<tindrel::core::ClassType> all();
};

} // namespace rivetfall::core
