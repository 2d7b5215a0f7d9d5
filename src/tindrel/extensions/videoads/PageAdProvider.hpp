#pragma once
#include <string>

#include "tindrel/extensions/videoads/IProvider.hpp"

namespace tindrel::extensions::videoads {

/// What the three providers share: the page's set-up and play functions of the service, and the
/// four entry points the page calls back (an ad is available, none is, the ad is done, a reward
/// was earned). The set-up passes the service's values, the game's page element id and the four
/// entry point names to the page as data: nothing is written into page code.
class PageAdProvider : public IProvider {
  public:
    struct Names {
        std::string name;
        std::string setupFunction;
        std::string playFunction;
        std::string impressionFunction; ///< "" for none
        std::string available;
        std::string noVideo;
        std::string done;
        std::string conversion;
    };

    explicit PageAdProvider(Names names);
    ~PageAdProvider() override;
    PageAdProvider(const PageAdProvider&) = delete;
    PageAdProvider& operator=(const PageAdProvider&) = delete;

    const std::string& name() const override { return _names.name; }
    void setup(const platform::runtime::Value& providerInfo, const VideoAdUser& user, const std::string& gameElementId,
               RewardCallback rewardCallback) override;
    bool isAdAvailable() const override { return _available; }
    void recordImpression() override;
    bool play(ClosedCallback closedCallback = {}) override;

  protected:
    /// The service's own set-up values between the user id and the page element id.
    virtual platform::runtime::ValueList extraSetupArguments() const { return {}; }
    const VideoAdUser& user() const { return _user; }

  private:
    void runSetup();

    Names _names;
    bool _available = false;
    std::string _appId;
    VideoAdUser _user;
    std::string _gameElementId;
    RewardCallback _rewardCallback;
    ClosedCallback _closedCallback;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tindrel::extensions::videoads
