/*
 * Holds one friend's details, read leniently from a graph entry, and fetches the portrait on
 * request. The constructor and later refreshes share update(), so a missing field resets to its
 * empty value instead of keeping the old one. The portrait and its load flag lie outside update()
 * and survive a refresh.
 */
#include "rivetfall/social/FacebookFriend.hpp"

#include "tindrel/core/AssetManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::social {

using platform::runtime::Value;

namespace {

std::string textOr(const Value& entry, const char* key)
{
    const Value value = entry.get(key);
    return value.isString() ? value.toString() : std::string();
}

} // namespace

FacebookFriend::FacebookFriend(const Value& entry)
{
    update(entry);
}

FacebookFriend::~FacebookFriend() = default;

bool FacebookFriend::isLoadableUrl(const std::string& url)
{
    return url.starts_with("https://") && url.size() > 8;
}

void FacebookFriend::update(const Value& entry)
{
    _id = entry.get("id").isNull() ? std::string() : entry.get("id").toString();
    _firstName = textOr(entry, "first_name");
    _lastName = textOr(entry, "last_name");
    const Value installed = entry.get("installed");
    _installed = installed.isBool() && installed.asBool();
    const Value url = entry.get("picture").get("data").get("url");
    _pictureUrl = url.isString() ? std::optional<std::string>(url.toString()) : std::nullopt;
}

void FacebookFriend::loadPicture()
{
    if (_loadStarted)
        return;
    // Set before the address is looked at, so a friend with no usable address is not tried again,
    // even if update() brings one later.
    _loadStarted = true;
    if (!_pictureUrl)
        return;
    if (!isLoadableUrl(*_pictureUrl)) {
        tindrel::utils::Debugger::logWarning(this,
                                             "A friend's portrait address is not https, not loaded: " + *_pictureUrl);
        return;
    }
    const std::string url = *_pictureUrl;
    // The load can finish after the friend is gone; the expired pointer then stops the callback
    // before it touches this.
    const std::weak_ptr<bool> alive = _alive;
    tindrel::core::AssetManager::instance().load(this, tindrel::core::AssetBundle(url), [this, alive, url] {
        if (alive.expired())
            return;
        _picture = tindrel::core::AssetManager::instance().getTexture(url);
        dispatchEventWith(COMPLETE);
    });
}

} // namespace rivetfall::social
