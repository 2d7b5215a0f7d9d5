#pragma once
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "tindrel/core/ClassType.hpp"

namespace tindrel::core {

/// The engine's classes that data may build, in the order the object constructor registers
/// them. KEYS is the fixed list of registry keys that data files use; all() holds one explicit
/// ClassType per class that exists so far, in KEYS order, and grows as the classes are written.
/// The list is made once, on first use, and every registry shares it.
class EngineClassTypes {
public:
    static constexpr std::size_t COUNT = 51;
    static const std::array<std::string_view, COUNT> KEYS;

    static const std::vector<std::shared_ptr<const ClassType>>& all();
};

} // namespace tindrel::core
