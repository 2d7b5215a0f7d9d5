/*
 * Picks the provider class by exact, case-sensitive name, so "trialpay" gives null. The caller
 * owns the new provider, whose constructor already registers its page callbacks; setup must follow
 * before an ad is asked for.
 */
#include "tindrel/extensions/videoads/ProvidersCreator.hpp"

#include "tindrel/extensions/videoads/SponsorPayProvider.hpp"
#include "tindrel/extensions/videoads/SuperSonicProvider.hpp"
#include "tindrel/extensions/videoads/TrialPayProvider.hpp"

namespace tindrel::extensions::videoads {

std::unique_ptr<IProvider> ProvidersCreator::createProvider(const std::string& name)
{
    if (name == "SponsorPay")
        return std::make_unique<SponsorPayProvider>();
    if (name == "TrialPay")
        return std::make_unique<TrialPayProvider>();
    if (name == "SuperSonic")
        return std::make_unique<SuperSonicProvider>();
    return nullptr;
}

} // namespace tindrel::extensions::videoads
