#pragma once
#include <string>
#include <utility>

namespace tindrel::support {

/// The feedback service's wrapper: told the player's id at start-up and when the application
/// comes to the foreground or goes to the background. Its native extension has no native half
/// in this build, so the service is unsupported and the calls change nothing but the record
/// of what it was told.
class FeedbackService {
public:
    FeedbackService(std::string userId, std::string email) : _userId(std::move(userId)), _email(std::move(email)) {}

    bool isSupported() const { return false; }
    const std::string& userId() const { return _userId; }
    const std::string& email() const { return _email; }
    /// Whether the application was last said to be in the foreground.
    bool active() const { return _active; }
    void activate() { _active = true; }
    void deactivate() { _active = false; }
    /// Tells the service of an event worth its attention (a mission won); unsupported, it only
    /// counts them.
    void logEvent() { ++_eventsLogged; }
    int eventsLogged() const { return _eventsLogged; }

private:
    std::string _userId;
    std::string _email;
    bool _active = true;
    int _eventsLogged = 0;
};

} // namespace tindrel::support
