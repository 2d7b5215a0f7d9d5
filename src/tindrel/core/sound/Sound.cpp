/*
 * Turns files or bytes into sounds the backend holds under an id, and starts passes of them. The
 * loaders report a failure through the object: the id is 0 and _loadError keeps the reason.
 * length() and play() test that id before they use the backend. Each pass gets its own
 * SoundChannel, which shares the backend.
 */
#include "tindrel/core/sound/Sound.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/core/sound/SoundChannel.hpp"

namespace tindrel::core::sound {

Sound::Sound(std::shared_ptr<ISoundBackend> backend, SoundId id, std::string url)
    : _backend(std::move(backend)), _id(id), _url(std::move(url))
{
}

std::shared_ptr<Sound> Sound::load(std::shared_ptr<ISoundBackend> backend, const std::string& url)
{
    auto sound = std::make_shared<Sound>(backend, 0, url);
    // Only a DataError becomes a load error; any other exception leaves load() and no sound is
    // returned.
    try {
        sound->_id = backend->loadSound(url);
    } catch (const platform::runtime::DataError& e) {
        sound->_loadError = e.what();
    }
    return sound;
}

std::shared_ptr<Sound> Sound::fromBytes(std::shared_ptr<ISoundBackend> backend, const std::string& bytes,
                                        const std::string& url)
{
    auto sound = std::make_shared<Sound>(backend, 0, url);
    try {
        sound->_id = backend->loadSoundFromBytes(bytes, url);
    } catch (const platform::runtime::DataError& e) {
        sound->_loadError = e.what();
    }
    return sound;
}

std::vector<std::shared_ptr<Sound>>
Sound::fromBytesAll(const std::shared_ptr<ISoundBackend>& backend,
                    const std::vector<std::pair<const std::string*, std::string>>& files, unsigned threads)
{
    // The byte strings are handed on by pointer, so the caller must keep them alive through the
    // call below.
    std::vector<ISoundBackend::BytesFile> request;
    request.reserve(files.size());
    for (const auto& [bytes, url] : files)
        request.push_back({bytes, url});
    const auto loads = backend->loadSoundsFromBytes(request, threads);
    std::vector<std::shared_ptr<Sound>> sounds;
    sounds.reserve(files.size());
    // Results are matched to files by index, and one failed file does not hold back the sounds of
    // the others.
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto sound = std::make_shared<Sound>(backend, loads[i].id, files[i].second);
        if (loads[i].id == 0)
            sound->_loadError = loads[i].error;
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

double Sound::length() const
{
    return _id == 0 ? 0 : _backend->soundLength(_id);
}

std::shared_ptr<SoundChannel> Sound::play(double startMillis, const SoundTransform& transform)
{
    if (_id == 0)
        return nullptr;
    auto channel = std::make_shared<SoundChannel>(_backend, transform);
    // When start() fails the channel is dropped here with its id at 0, so its destructor stops
    // nothing.
    if (!channel->start(_id, startMillis))
        return nullptr;
    return channel;
}

} // namespace tindrel::core::sound
