#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace app {

class BattleDecisions;

/// What the game's flags ask of every battle screen: the logic seed of their fights (--seed) and
/// their decision lines (--log). The battle screen's own set-up (GameScreenSetup.cpp, built into
/// the program together with the battle screen) installs the way they reach it; the flags' code
/// knows nothing of the screen's class.
struct BattleScreenOptions {
    std::optional<std::uint64_t> seed;
    /// Where the decision lines go, or null for none. Not owned: it must stay until the options
    /// are applied again (empty options undo them).
    BattleDecisions* decisions = nullptr;

    using Installer = std::function<void(const BattleScreenOptions&)>;
    /// The installed way, empty while the program has no battle screen.
    static Installer& installer();
    /// Hands the options to the battle screens; false when the program has none.
    static bool apply(const BattleScreenOptions& options);
};

} // namespace app
