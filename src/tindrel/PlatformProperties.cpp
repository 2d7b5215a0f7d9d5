/*
 * Stores the platform record's start values and tests its protocol text for a scheme, ignoring
 * case.
 */
#include "tindrel/PlatformProperties.hpp"

#include <algorithm>
#include <cctype>

namespace tindrel {

namespace {
bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    // Without this check std::equal would read past the end of a text shorter than the prefix.
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // std::tolower is undefined for negative values, which a plain char may hold, hence the
        // casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}
} // namespace

PlatformProperties::PlatformProperties(std::string name, std::string userId, std::string username, std::string model,
                                       std::string version, std::string client, double cut, std::string appUrl)
    : socialPlatformUserName(std::move(username)), platformName(std::move(name)), platformUserId(std::move(userId)),
      platformModel(std::move(model)), platformVersion(std::move(version)), platformCut(cut),
      platformAppUrl(std::move(appUrl)), clientVersion(std::move(client))
{
}

bool PlatformProperties::isProtocalHttps() const
{
    return startsWithNoCase(protocal, "https:");
}

bool PlatformProperties::isProtocalHttp() const
{
    // The colon keeps the two schemes apart: "https:" differs from "http:" at the fifth character.
    return startsWithNoCase(protocal, "http:");
}

} // namespace tindrel
