/*
 * Forwards sound calls to an output chosen on first need. Loads go through output(), which makes
 * that choice and keeps it in _output; the other calls only look at _output and answer 0 or do
 * nothing while it is null. Ids come unchanged from the chosen output.
 */
#include "platform/runtime/sound/LazySoundBackend.hpp"

#include <utility>

#include "platform/runtime/sound/NullSoundBackend.hpp"

namespace platform::runtime::sound {

LazySoundBackend::LazySoundBackend(Opener open, UnavailableHandler onUnavailable)
    : _open(std::move(open)), _onUnavailable(std::move(onUnavailable))
{
}

ISoundBackend& LazySoundBackend::output()
{
    if (!_output) {
        // Only Error leads to silence here; another exception passes through with _output still
        // null and _open kept, so the next load tries again.
        try {
            _output = _open();
        } catch (const Error& e) {
            if (_onUnavailable)
                _onUnavailable(e);
        }
        // Also reached when the opener returns null without throwing, in which case the handler is
        // not called.
        if (!_output)
            _output = std::make_unique<NullSoundBackend>();
        // Frees whatever the opener captured; with _output set it is not called again.
        _open = nullptr;
    }
    return *_output;
}

SoundId LazySoundBackend::loadSound(const std::string& path)
{
    return output().loadSound(path);
}

SoundId LazySoundBackend::loadSoundFromBytes(const std::string& bytes, const std::string& name)
{
    return output().loadSoundFromBytes(bytes, name);
}

std::vector<ISoundBackend::BytesLoad> LazySoundBackend::loadSoundsFromBytes(const std::vector<BytesFile>& files,
                                                                            unsigned threads)
{
    // An empty batch must not open the device.
    if (files.empty())
        return {};
    return output().loadSoundsFromBytes(files, threads);
}

// Sounds and passes exist only once a sound was loaded, so until then every id is unknown.

double LazySoundBackend::soundLength(SoundId sound) const
{
    return _output ? _output->soundLength(sound) : 0;
}

ChannelId LazySoundBackend::play(SoundId sound, double startMillis, double volume, double pan,
                                 std::function<void()> onEnd)
{
    // Before a load, onEnd is dropped uncalled.
    return _output ? _output->play(sound, startMillis, volume, pan, std::move(onEnd)) : 0;
}

double LazySoundBackend::position(ChannelId channel) const
{
    return _output ? _output->position(channel) : 0;
}

void LazySoundBackend::setVolume(ChannelId channel, double volume, double pan)
{
    if (_output)
        _output->setVolume(channel, volume, pan);
}

void LazySoundBackend::stop(ChannelId channel)
{
    if (_output)
        _output->stop(channel);
}

void LazySoundBackend::pump()
{
    if (_output)
        _output->pump();
}

} // namespace platform::runtime::sound
