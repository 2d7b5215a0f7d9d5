#pragma once
#include <functional>
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/extensions/videoads/VideoAdUser.hpp"

namespace tindrel::extensions::videoads {

/// A rewarded-video service on the hosting page.
class IProvider {
  public:
    /// The provider whose ad earned the reward.
    using RewardCallback = std::function<void(IProvider& provider)>;
    using ClosedCallback = std::function<void()>;

    virtual ~IProvider() = default;
    virtual const std::string& name() const = 0;
    /// Keeps the service's "appId" from the info object, the user's id, the page element that
    /// holds the game and the reward callback, and sets the service up on the page.
    virtual void setup(const platform::runtime::Value& providerInfo, const VideoAdUser& user,
                       const std::string& gameElementId, RewardCallback rewardCallback) = 0;
    virtual bool isAdAvailable() const = 0;
    virtual void recordImpression() = 0;
    /// Without an ad the closed callback runs at once and the answer is false; otherwise the ad
    /// plays, the callback runs once when it is done, and the answer is true.
    virtual bool play(ClosedCallback closedCallback = {}) = 0;
};

} // namespace tindrel::extensions::videoads
