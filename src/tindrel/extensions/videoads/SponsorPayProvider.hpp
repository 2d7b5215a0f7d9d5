#pragma once
#include "tindrel/extensions/videoads/PageAdProvider.hpp"

namespace tindrel::extensions::videoads {

/// The SponsorPay rewarded-video service, which is also told the user's birth year and gender.
class SponsorPayProvider : public PageAdProvider {
  public:
    SponsorPayProvider()
        : PageAdProvider({"SponsorPay", "sponsorPaySetup", "sponsorPayPlay", "", "onSponsorPayVideoAvailable",
                          "onSponsorPayNoVideoAvailable", "onSponsorPayVideoDone", "onSponsorPayConverstion"})
    {
    }

    /// None for an unspecified gender, "m" for male, "f" for any other.
    static platform::runtime::Value genderCode(const std::string& gender)
    {
        if (gender == VideoAdUser::GENDER_UNSPECIFIED)
            return {};
        return gender == VideoAdUser::GENDER_MALE ? "m" : "f";
    }

  protected:
    platform::runtime::ValueList extraSetupArguments() const override
    {
        return {user().birthYear, genderCode(user().gender)};
    }
};

} // namespace tindrel::extensions::videoads
