#pragma once
#include "tindrel/extensions/videoads/PageAdProvider.hpp"

namespace tindrel::extensions::videoads {

/// The TrialPay rewarded-video service; the only one that is told of shown offers.
class TrialPayProvider : public PageAdProvider {
  public:
    TrialPayProvider()
        : PageAdProvider({"TrialPay", "initTrialPay", "trialPayVideoPlay", "trailPayOfferingAd",
                          "onTrialPayVideoAvailable", "onTrialPayNoVideoAvailable", "onTrialPayVideoDone",
                          "onTrialPayConverstion"})
    {
    }
};

} // namespace tindrel::extensions::videoads
