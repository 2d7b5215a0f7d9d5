/*
 * Keeps one process-wide installer, empty until it is assigned; apply calls it, or returns false
 * while it is empty.
 */
#include "app/BattleScreenOptions.hpp"

namespace app {

BattleScreenOptions::Installer& BattleScreenOptions::installer()
{
    static Installer installed;
    return installed;
}

bool BattleScreenOptions::apply(const BattleScreenOptions& options)
{
    const Installer& install = installer();
    if (!install)
        return false;
    install(options);
    return true;
}

} // namespace app
