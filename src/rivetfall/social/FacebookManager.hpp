#pragma once
#include <string>

#include "platform/display/EventDispatcher.hpp"

namespace rivetfall::social {

/// The game's one entry to the social platform, made on first use. In this build the player
/// is never logged in and logging in is refused at once with "LOGIN_FAILED" on the manager,
/// before the call returns: nothing here needs a platform.
class FacebookManager : public platform::display::EventDispatcher {
    struct Token {};

  public:
    static inline const std::string LOGIN_FAILED = "LOGIN_FAILED";

    explicit FacebookManager(Token) {}

    static FacebookManager& instance();
    static bool exists();
    /// Forgets the manager; the next instance() is a fresh one.
    static void destroyInstance();

    bool isAvailable() const { return false; }
    bool loggedIn() const { return false; }
    void logIn();
};

} // namespace rivetfall::social
