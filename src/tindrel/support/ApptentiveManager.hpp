#pragma once
#include <memory>
#include <string>

#include "tindrel/support/FeedbackService.hpp"

namespace tindrel::support {

/// Holds the feedback service for the whole run; whoever calls init owns it through here.
class ApptentiveManager {
public:
    /// Makes the service anew for the user.
    static void init(const std::string& userId, const std::string& email = "")
    {
        s_instance = std::make_unique<FeedbackService>(userId, email);
    }
    /// Puts a service made elsewhere in place (a device's, or a test's).
    static void setInstance(std::unique_ptr<FeedbackService> service) { s_instance = std::move(service); }
    /// The service, or null before init.
    static FeedbackService* instance() { return s_instance.get(); }
    static void destroyInstance() { s_instance.reset(); }

private:
    static inline std::unique_ptr<FeedbackService> s_instance;
};

} // namespace tindrel::support
