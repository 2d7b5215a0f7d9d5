#pragma once
#include <cstdint>
#include <memory>

#include "tindrel/core/sound/Sound.hpp"
#include "tindrel/core/sound/SoundChannel.hpp"
#include "tindrel/core/sound/SoundGroup.hpp"
#include "tindrel/core/sound/SoundTransform.hpp"

namespace tindrel::core::sound {

/// One playing or paused copy of a sound, private to its group. It lives in the group's list
/// from its first pass until it is stopped, replaced or has played its last pass.
struct SoundGroup::ChannelEntry {
    std::shared_ptr<Sound> sound; // compared by identity
    /// Where the next pass starts: the start time, or where the copy was paused (ms, fraction cut).
    std::int32_t position = 0;
    bool isPlaying = false;
    bool isPaused = false;
    /// Passes still allowed, counting the current one; AudioManager::INFINITE_LOOP for endless.
    std::int32_t loopAmount = 0;
    std::shared_ptr<SoundTransform> soundTransform;
    /// The current pass; null while paused.
    std::shared_ptr<SoundChannel> channel;
};

} // namespace tindrel::core::sound
