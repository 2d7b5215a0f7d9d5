/*
 * Drives one video-ad service on the hosting page through named page functions and four callbacks
 * registered at construction. Setup sends the service's values and the callback names; the page's
 * answers then switch the availability flag that play checks. A finished ad clears the flag and
 * repeats the setup before the caller's closed callback runs.
 */
#include "tindrel/extensions/videoads/PageAdProvider.hpp"

#include "tindrel/extensions/PageBridge.hpp"

namespace tindrel::extensions::videoads {

using platform::runtime::Value;
using platform::runtime::ValueList;

PageAdProvider::PageAdProvider(Names names) : _names(std::move(names))
{
    auto& page = PageBridge::instance();
    // The callbacks hold a raw this; the weak token expires with the provider, so a late page call
    // then does nothing.
    const std::weak_ptr<bool> alive = _alive;
    const auto guarded = [this, alive](auto fn) {
        return [this, alive, fn](const ValueList&) {
            if (!alive.expired())
                fn(*this);
        };
    };
    page.addCallback(_names.available, guarded([](PageAdProvider& p) { p._available = true; }));
    page.addCallback(_names.noVideo, guarded([](PageAdProvider& p) { p._available = false; }));
    page.addCallback(_names.done, guarded([](PageAdProvider& p) {
                         p._available = false;
                         p.runSetup();
                         // Moved out before it runs, so the callback can start another play
                         // without its new closed callback being erased.
                         const auto closed = std::move(p._closedCallback);
                         p._closedCallback = {};
                         if (closed)
                             closed();
                     }));
    page.addCallback(_names.conversion, guarded([](PageAdProvider& p) {
                         if (p._rewardCallback)
                             p._rewardCallback(p);
                     }));
}

PageAdProvider::~PageAdProvider() = default;

void PageAdProvider::setup(const Value& providerInfo, const VideoAdUser& user, const std::string& gameElementId,
                           RewardCallback rewardCallback)
{
    const auto appId = providerInfo.get("appId");
    _appId = appId.isNull() ? std::string() : appId.toString();
    _user = user;
    _gameElementId = gameElementId;
    _rewardCallback = std::move(rewardCallback);
    runSetup();
}

void PageAdProvider::runSetup()
{
    ValueList args{_appId, _user.platfromId};
    for (auto& extra : extraSetupArguments())
        args.push_back(std::move(extra));
    // The page receives its arguments by position: app id, user id, extras, element id, then the
    // four callback names.
    args.insert(args.end(), {_gameElementId, _names.available, _names.noVideo, _names.done, _names.conversion});
    PageBridge::instance().call(_names.setupFunction, args);
}

void PageAdProvider::recordImpression()
{
    if (!_names.impressionFunction.empty())
        PageBridge::instance().call(_names.impressionFunction, {});
}

bool PageAdProvider::play(ClosedCallback closedCallback)
{
    if (!_available) {
        if (closedCallback)
            closedCallback();
        return false;
    }
    // Stored before the page call, so that a done answer arriving during the call finds it.
    _closedCallback = std::move(closedCallback);
    PageBridge::instance().call(_names.playFunction, {});
    return true;
}

} // namespace tindrel::extensions::videoads
