#pragma once
#include <cstdint>
#include <string>

namespace tindrel::extensions::purchases {

/// The price type of every product and the result codes that purchase results carry. Only
/// PURCHASE_NO_ERROR, PURCHASE_USER_CANCELED (the device store's cancel) and
/// PURCHASE_VERIFICATION_FAILED are produced here.
struct ProductConstants {
    static inline const std::string PRICE_TYPE_MONEY = "PRICE_TYPE_MONEY";
    static constexpr std::int32_t PURCHASE_NO_ERROR = 0;
    static constexpr std::int32_t PURCHASE_DOES_NOT_EXIST = 8010;
    static constexpr std::int32_t PURCHASE_CREDENTIALS_FAILED = 8020;
    static constexpr std::int32_t PURCHASE_USER_CANCELED = 8030;
    static constexpr std::int32_t PURCHASE_SERVER_UNAVAILABLE = 8040;
    static constexpr std::int32_t PURCHASE_VERIFICATION_FAILED = 8050;
};

} // namespace tindrel::extensions::purchases
