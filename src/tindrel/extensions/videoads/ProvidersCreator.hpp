#pragma once
#include <memory>
#include <string>

#include "tindrel/extensions/videoads/IProvider.hpp"

namespace tindrel::extensions::videoads {

/// Makes a provider from its name.
class ProvidersCreator {
  public:
    /// A new provider for "SponsorPay", "TrialPay" or "SuperSonic"; none for any other name.
    static std::unique_ptr<IProvider> createProvider(const std::string& name);
};

} // namespace tindrel::extensions::videoads
