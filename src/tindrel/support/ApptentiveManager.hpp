#pragma once
#include <memory>
#include <string>

#include "tindrel/extensions/apptentive/Apptentive.hpp"

namespace tindrel::support {

/// Holds the run's feedback wrapper; whoever calls init owns it through here.
class ApptentiveManager {
  public:
    static inline const std::string NOT_INITIALIZED = "ApptentiveManager needs to be initialized!";

    /// Makes the wrapper anew and initialises it for the user; a second call replaces it.
    static void init(const std::string& userId, const std::string& email = "");
    /// The wrapper; before init the error above is logged and there is none.
    static extensions::apptentive::Apptentive* instance();
    static void destroyInstance();
};

} // namespace tindrel::support
