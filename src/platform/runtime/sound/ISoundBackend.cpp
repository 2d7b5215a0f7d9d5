#include "platform/runtime/sound/ISoundBackend.hpp"

#include "platform/runtime/Error.hpp"

namespace platform::runtime::sound {

SoundId ISoundBackend::loadSoundFromBytes(const std::string&, const std::string& name)
{
    throw DataError(name + ": this sound output decodes only files");
}

} // namespace platform::runtime::sound
