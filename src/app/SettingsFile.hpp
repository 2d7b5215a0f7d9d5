#pragma once
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel {
class TindrelProperties;
}

namespace app {

/// The entry point's keys and secrets (the data-file key, the analytics address and secret, the
/// advertising network's id and secret, the store's public key, the remote store's address and
/// the debug mode), read from a JSON settings file
/// so that none of them lives in code, and whether the game behaves as on a mobile device
/// ("mobile"). Nothing here is ever logged.
class SettingsFile {
public:
    /// Reads and checks the file; throws DataError naming the file (never a value) when it is
    /// missing, malformed, or a member has the wrong type.
    static SettingsFile read(const std::string& path);
    static SettingsFile fromValue(const platform::runtime::Value& settings, const std::string& source);

    /// Writes the values into the engine settings and their gameSettings.
    void applyTo(tindrel::TindrelProperties& properties) const;
    /// "mobile": true makes the desktop build behave as a mobile device (no hover, no mouse
    /// wheel); the engine settings are made with it, so it is not among what applyTo writes.
    bool mobile() const;

private:
    platform::runtime::Value _settings;
};

} // namespace app
