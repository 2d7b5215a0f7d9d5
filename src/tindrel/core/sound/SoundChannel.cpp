/*
 * Ties one backend pass to an event dispatcher. A nonzero _id means the pass is running; stop()
 * and onPassEnd() both zero it, and whichever comes first turns the other into a no-op. Both also
 * set _endPosition, which position() returns from then on.
 */
#include "tindrel/core/sound/SoundChannel.hpp"

#include <utility>

namespace tindrel::core::sound {

SoundChannel::SoundChannel(std::shared_ptr<ISoundBackend> backend, const SoundTransform& transform)
    : _backend(std::move(backend)), _transform(transform)
{
}

SoundChannel::~SoundChannel()
{
    if (_id != 0)
        _backend->stop(_id);
}

// The channel must already be owned by a shared_ptr; otherwise the weak pointer is empty and the
// end of the pass goes unnoticed.
bool SoundChannel::start(platform::runtime::sound::SoundId sound, double startMillis)
{
    // The output may outlive this channel: its notice reaches the channel only while it exists.
    std::weak_ptr<platform::runtime::Object> weak = weak_from_this();
    _sound = sound;
    _id = _backend->play(sound, startMillis, _transform.volume, _transform.pan, [weak] {
        if (const auto self = std::static_pointer_cast<SoundChannel>(weak.lock()))
            self->onPassEnd();
    });
    return _id != 0;
}

double SoundChannel::position() const
{
    return _id != 0 ? _backend->position(_id) : _endPosition;
}

void SoundChannel::setSoundTransform(const SoundTransform& transform)
{
    _transform = transform;
    if (_id != 0)
        _backend->setVolume(_id, _transform.volume, _transform.pan);
}

void SoundChannel::stop()
{
    if (_id == 0)
        return;
    // The position is read while the id still names a running pass.
    _endPosition = _backend->position(_id);
    _backend->stop(_id);
    _id = 0;
}

void SoundChannel::onPassEnd()
{
    if (_id == 0)
        return;
    _id = 0;
    _endPosition = _backend->soundLength(_sound);
    dispatchEventWith(SOUND_COMPLETE);
}

} // namespace tindrel::core::sound
