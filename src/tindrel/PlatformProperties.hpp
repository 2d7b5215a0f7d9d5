#pragma once
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel {

/// What the engine knows of the platform and the player: platform name, per-install user id,
/// client version and social-platform identity. Created once by the entry point.
class PlatformProperties {
public:
    static inline const std::string PLATFORM_UNKNOWN = "unknownPlatform";
    static inline const std::string PLATFORM_FACEBOOK = "facebook";
    static inline const std::string PLATFORM_IOS = "ios";
    static inline const std::string PLATFORM_ANDROID = "android";

    PlatformProperties(std::string platformName, std::string platformUserId, std::string platformUsername = "",
                       std::string platformModel = "", std::string platformVersion = "",
                       std::string clientVersion = "", double platformCut = 0, std::string platformAppUrl = "");

    /// Whether `protocal` begins with "https:" (any case).
    bool isProtocalHttps() const;
    /// Whether `protocal` begins with "http:" (any case).
    bool isProtocalHttp() const;

    std::optional<std::string> socialPlatformAppId;
    std::optional<std::string> socialPlatformAppNameSpace;
    std::optional<std::string> socialPlatformName;
    std::optional<std::string> socialPlatformUserId;
    std::string socialPlatformUserName;
    std::optional<std::string> socialPlatformThirdPartyName;
    std::optional<std::string> socialPlatformThirdPartyUserId;
    std::string platformName;
    std::string platformUserId;
    std::optional<std::string> gender;
    int minAge = 0;
    int maxAge = 0;
    std::optional<std::string> locale;
    std::optional<std::string> email;
    std::string platformModel;
    std::string platformVersion;
    double platformCut;
    std::optional<std::string> platformAppId;
    std::string platformAppUrl;
    std::string clientVersion;
    std::string openId;
    std::string udid;
    std::string appleId;
    std::string macAddress;
    std::string backendSecret;
    std::string protocal;
    platform::runtime::Value videoProviders = platform::runtime::Value::map();
    platform::runtime::Value videoAreas = platform::runtime::Value::map();
};

} // namespace tindrel
