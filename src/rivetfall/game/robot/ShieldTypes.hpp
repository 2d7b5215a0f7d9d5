#pragma once
#include <string>

namespace rivetfall::game::robot {

/// The kinds of robot shield, by number, and the names data gives them.
struct ShieldTypes {
    static constexpr int SHIELD_TYPE_INVALID = -1;
    static constexpr int SHIELD_TYPE_NORMAL = 0;
    static constexpr int SHIELD_TYPE_PHYSICAL = 1;
    static constexpr int SHIELD_TYPE_ELEMENTAL = 2;

    /// "normal" 0, "physical" 1, "elemental" 2; -1 for any other text.
    static int shieldNameToType(const std::string& name)
    {
        if (name == "normal")
            return SHIELD_TYPE_NORMAL;
        if (name == "physical")
            return SHIELD_TYPE_PHYSICAL;
        if (name == "elemental")
            return SHIELD_TYPE_ELEMENTAL;
        return SHIELD_TYPE_INVALID;
    }
};

} // namespace rivetfall::game::robot
