#pragma once
#include <string>

namespace tindrel::extensions::facebook {

/// The events the social-platform wrapper sends on itself; none carries data.
struct FacebookEvents {
    static inline const std::string LOGIN_SUCCESS = "LOGIN_SUCCESS";
    static inline const std::string LOGIN_FAILED = "LOGIN_FAILED";
    static inline const std::string LOGGED_OUT = "LOGGED_OUT";
    /// Declared for the platform's like status; nothing sends it.
    static inline const std::string LIKE_STATUS_RECEIVED = "LIKE_STATUS_RECEIVED";
};

} // namespace tindrel::extensions::facebook
