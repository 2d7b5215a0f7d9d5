/*
 * Maps a currency name to its localisation id by exact, case-sensitive comparison; callers must
 * handle the empty result for other names.
 */
#include "rivetfall/data/GameConstants.hpp"

namespace rivetfall::data {

std::optional<std::string> GameConstants::getCurrencyString(const std::string& currency)
{
    if (currency == CURRENCY_BOT_BUCKS)
        return "CURRENCY_STRING_BOT_BUCKS";
    if (currency == CURRENCY_Q_BITS)
        return "CURRENCY_STRING_Q_BITS";
    if (currency == CURRENCY_KEYS)
        return "CURRENCY_STRING_KEYS";
    return std::nullopt;
}

} // namespace rivetfall::data
