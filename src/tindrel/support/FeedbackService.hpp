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
    virtual ~FeedbackService() = default;

    bool isSupported() const { return false; }
    const std::string& userId() const { return _userId; }
    const std::string& email() const { return _email; }
    /// Whether the application was last said to be in the foreground.
    bool active() const { return _active; }
    void activate() { _active = true; }
    void deactivate() { _active = false; }
    /// Unread messages waiting in the message centre; none while unsupported.
    virtual int getMessageCount() const { return 0; }
    /// Opens the message centre; nothing while unsupported.
    virtual void showMessageCenter() {}

private:
    std::string _userId;
    std::string _email;
    bool _active = true;
};

} // namespace tindrel::support
