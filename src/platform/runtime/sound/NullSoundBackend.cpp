/*
 * Numbers loads from 1 upward without ever reading the path.
 */
#include "platform/runtime/sound/NullSoundBackend.hpp"

namespace platform::runtime::sound {

SoundId NullSoundBackend::loadSound(const std::string&)
{
    return _nextSound++;
}

} // namespace platform::runtime::sound
