/*
 * Supplies only the page names; availability, setup and playback come from the base class.
 */
#pragma once
#include "tindrel/extensions/videoads/PageAdProvider.hpp"

namespace tindrel::extensions::videoads {

/// The SuperSonic rewarded-video service.
class SuperSonicProvider : public PageAdProvider {
  public:
    // The empty fourth name leaves recordImpression without a page call.
    SuperSonicProvider()
        : PageAdProvider({"SuperSonic", "superSonicSetup", "superSonicPlay", "", "onSuperSonicVideoAvailable",
                          "onSuperSonicNoVideoAvailable", "onSuperSonicVideoDone", "onSuperSonicConverstion"})
    {
    }
};

} // namespace tindrel::extensions::videoads
