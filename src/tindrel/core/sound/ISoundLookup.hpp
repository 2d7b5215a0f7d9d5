#pragma once
#include <memory>
#include <string>

namespace tindrel::core::sound {

class Sound;

/// Where the audio manager finds sounds that are already loaded (the asset manager): by name,
/// which for sounds is the file path.
class ISoundLookup {
public:
    virtual ~ISoundLookup() = default;
    /// The sound loaded under that name, or null; it logs nothing and loads nothing.
    virtual std::shared_ptr<Sound> getSound(const std::string& name) = 0;
};

} // namespace tindrel::core::sound
