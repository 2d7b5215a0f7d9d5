/*
 * Default in-memory loading for sound outputs: the single load refuses, and the batch load runs it
 * file by file, in order.
 */
#include "platform/runtime/sound/ISoundBackend.hpp"

#include "platform/runtime/Error.hpp"

namespace platform::runtime::sound {

SoundId ISoundBackend::loadSoundFromBytes(const std::string&, const std::string& name)
{
    throw DataError(name + ": this sound output decodes only files");
}

std::vector<ISoundBackend::BytesLoad> ISoundBackend::loadSoundsFromBytes(const std::vector<BytesFile>& files, unsigned)
{
    std::vector<BytesLoad> loads(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            // Virtual call: an output overriding just the single load gets a working batch.
            loads[i].id = loadSoundFromBytes(*files[i].bytes, files[i].name);
        } catch (const DataError& e) {
            // The id stays 0 here; exceptions other than DataError abandon the whole batch.
            loads[i].error = e.what();
        }
    }
    return loads;
}

} // namespace platform::runtime::sound
