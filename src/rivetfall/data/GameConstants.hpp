#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace rivetfall::data {

/// The names of the game's currencies and item types, the analytics action names of the
/// loading screen and the summary, and the colours of currency prices.
struct GameConstants {
    static inline const std::string CURRENCY_BOT_BUCKS = "botbucks";
    static inline const std::string CURRENCY_Q_BITS = "qbits";
    static inline const std::string CURRENCY_MONEY = "money";
    static inline const std::string CURRENCY_KEYS = "keys";
    static inline const std::string ITEM_TYPE_LIVES = "lives";
    static inline const std::string ITEM_TYPE_CURRENCY = "currency";
    static inline const std::string ITEM_TYPE_EQUIPMENT = "equipment";
    static inline const std::string TALLYRA_ACTION_APP_UPDATE = "appUpdate";
    static inline const std::string TALLYRA_ACTION_NEW_HIGH_SCORE = "newHighScore";
    static constexpr std::uint32_t CURRENCY_BOT_BUCKS_COLOR = 0xFFE83C;
    static constexpr std::uint32_t CURRENCY_Q_BITS_COLOR = 0xFFFFFF;

    /// The localisation id of a currency's name ("keys" included); none for "money" and any other text.
    static std::optional<std::string> getCurrencyString(const std::string& currency);
};

} // namespace rivetfall::data
