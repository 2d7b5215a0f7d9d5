#pragma once
#include <string>

namespace tindrel::extensions::videoads {

/// The player as the video-ad services are told of them.
struct VideoAdUser {
    static inline const std::string GENDER_UNSPECIFIED = "GENDER_UNSPECIFIED";
    static inline const std::string GENDER_MALE = "GENDER_MALE";
    static inline const std::string GENDER_FEMALE = "GENDER_FEMALE";

    std::string platfromId;
    /// -1: not given.
    double birthYear = -1;
    std::string gender = GENDER_UNSPECIFIED;
};

} // namespace tindrel::extensions::videoads
