/*
 * Keeps each copy of a sound as an entry that outlives its channels: startPass() makes a channel
 * for one pass, and onSoundComplete() starts the next pass or removes the entry. pause() drops the
 * channel but saves its position, and resume() starts a new channel from there. Bus listeners can
 * call back into the group during the completion dispatch, so loops walk snapshots from
 * entriesOf(), and contains() tests whether an entry is still listed. remove() also empties the
 * entry, so a removed one cannot be played again.
 */
#include "tindrel/core/sound/SoundGroup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/sound/ChannelEntry.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace tindrel::core::sound {

namespace {

/// Milliseconds as the copies keep them: the fraction cut, within 32 bits.
std::int32_t cutMillis(double millis)
{
    // NaN is handled first because clamping would not replace it and it has no integer value.
    // Otherwise 1234.9 gives 1234, and 3000000000 gives 2147483647.
    if (std::isnan(millis))
        return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::clamp(millis, lowest, highest)));
}

} // namespace

SoundGroup::SoundGroup(std::string name) : _name(std::move(name)) {}

SoundGroup::~SoundGroup()
{
    stopAllSounds();
}

platform::display::EventListener SoundGroup::completeListener()
{
    return platform::display::EventListener::member(this, &SoundGroup::onSoundComplete);
}

void SoundGroup::setVolume(double volume)
{
    _volume = volume;
    // Only the volume is replaced, so each copy keeps the pan of its transform.
    for (const auto& entry : entriesOf(nullptr)) {
        entry->soundTransform->volume = volume;
        if (entry->channel)
            entry->channel->setSoundTransform(*entry->soundTransform);
    }
}

void SoundGroup::playSound(const std::shared_ptr<Sound>& sound, double startTime, std::int32_t loopCount,
                           std::shared_ptr<SoundTransform> transform, const std::string& alreadyPlayingRule)
{
    if (!sound)
        return;
    if (!transform)
        transform = std::make_shared<SoundTransform>();
    // The caller's volume is overwritten even when the IGNORE rule returns below without playing.
    transform->volume = _volume;

    // Paused copies count as already playing: RESTART drops them, and IGNORE lets them block the
    // new copy.
    const auto copies = entriesOf(sound.get());
    if (!copies.empty()) {
        if (alreadyPlayingRule == AudioManager::RESTART) {
            for (const auto& copy : copies)
                stop(copy);
        } else if (alreadyPlayingRule == AudioManager::IGNORE) {
            return;
        }
    }

    auto entry = std::make_shared<ChannelEntry>();
    entry->sound = sound;
    entry->position = cutMillis(startTime);
    entry->isPlaying = true;
    // A count of 3 gives three passes: onSoundComplete() lowers it to 2, then to 1, and removes
    // the copy after the third.
    entry->loopAmount = loopCount;
    entry->soundTransform = std::move(transform);
    // The group repeats passes itself; without a free channel the copy is dropped.
    if (startPass(*entry, *entry->soundTransform))
        _channelEntries.push_back(std::move(entry));
}

bool SoundGroup::startPass(ChannelEntry& entry, const SoundTransform& transform)
{
    entry.channel = entry.sound->play(entry.position, transform);
    if (!entry.channel)
        return false;
    entry.channel->addEventListener(SoundChannel::SOUND_COMPLETE, completeListener());
    return true;
}

void SoundGroup::onSoundComplete(platform::display::Event& event)
{
    auto* finished = dynamic_cast<SoundChannel*>(event.target());
    if (!finished)
        return;
    // Kept alive through the dispatch below, which may stop the copy and drop its channel.
    const auto keep = std::static_pointer_cast<SoundChannel>(finished->shared_from_this());
    finished->removeEventListener(SoundChannel::SOUND_COMPLETE, completeListener());
    // The search goes by channel because one sound may have several copies. A channel that belongs
    // to no entry is ignored.
    const auto it = std::ranges::find_if(_channelEntries, [&](const Entry& e) { return e->channel.get() == finished; });
    if (it == _channelEntries.end())
        return;
    // This is a copy of the pointer, since listeners of the dispatch may change the vector and
    // invalidate the iterator.
    const Entry entry = *it;

    events::GlobalEventBus::dispatchEventWith(events::Events::SOUND_COMPLETE, false,
                                              platform::runtime::Value::map({{"sound", entry->sound}}));

    // A listener may have stopped the copy. Its sound pointer is then null, and startPass() would
    // dereference it.
    if (!contains(entry))
        return;
    const bool endless = entry->loopAmount == AudioManager::INFINITE_LOOP;
    // The 64-bit subtraction cannot overflow, even for the lowest 32-bit count.
    const bool passesLeft = endless || static_cast<std::int64_t>(entry->loopAmount) - 1 > 0;
    // A copy that a listener paused during its last pass's dispatch is removed here too, as it has
    // nothing left to resume.
    if (!passesLeft) {
        remove(entry);
        return;
    }
    // The count drops before the paused test, so the finished pass is not granted again on resume.
    if (!endless)
        --entry->loopAmount;
    entry->position = 0;
    if (entry->isPaused) {
        // Paused by a listener of the dispatch: the next pass waits for the resume, from the start.
        return;
    }
    // The finished channel's transform carries over, including a volume that a listener set during
    // the dispatch.
    if (!startPass(*entry, keep->soundTransform()))
        remove(entry);
}

void SoundGroup::pause(ChannelEntry& entry)
{
    // A copy that is already paused is left alone, which preserves its saved position.
    if (!entry.isPlaying || !entry.channel)
        return;
    entry.position = cutMillis(entry.channel->position());
    entry.isPaused = true;
    entry.isPlaying = false;
    entry.channel->removeEventListener(SoundChannel::SOUND_COMPLETE, completeListener());
    entry.channel->stop();
    entry.channel.reset();
}

void SoundGroup::resume(const Entry& entry)
{
    if (!entry->isPaused)
        return;
    entry->isPaused = false;
    entry->isPlaying = true;
    // If the output gives no channel the copy is removed, not left paused, so its position is
    // lost.
    if (!startPass(*entry, *entry->soundTransform))
        remove(entry);
}

void SoundGroup::stop(const Entry& entry)
{
    if (entry->channel) {
        entry->channel->removeEventListener(SoundChannel::SOUND_COMPLETE, completeListener());
        entry->channel->stop();
    }
    remove(entry);
}

void SoundGroup::remove(const Entry& entry)
{
    // Callers pass a pointer from a snapshot or a local copy, not the list's own element, because
    // erase moves elements while it still compares them with this reference.
    entry->channel.reset();
    entry->sound.reset();
    entry->soundTransform.reset();
    entry->isPlaying = false;
    entry->isPaused = false;
    std::erase(_channelEntries, entry);
}

bool SoundGroup::contains(const Entry& entry) const
{
    return std::ranges::find(_channelEntries, entry) != _channelEntries.end();
}

std::vector<SoundGroup::Entry> SoundGroup::entriesOf(const Sound* sound) const
{
    std::vector<Entry> out;
    for (const auto& entry : _channelEntries)
        if (!sound || entry->sound.get() == sound)
            out.push_back(entry);
    return out;
}

void SoundGroup::pauseSound(const std::shared_ptr<Sound>& sound)
{
    if (!sound)
        return;
    for (const auto& entry : entriesOf(sound.get()))
        pause(*entry);
}

void SoundGroup::pauseAllSounds()
{
    for (const auto& entry : entriesOf(nullptr))
        pause(*entry);
}

void SoundGroup::resumeSound(const std::shared_ptr<Sound>& sound)
{
    if (!sound)
        return;
    // Resuming can remove a copy, so entries that have left the list since the snapshot are
    // skipped.
    for (const auto& entry : entriesOf(sound.get()))
        if (contains(entry))
            resume(entry);
}

void SoundGroup::resumeAllSounds()
{
    for (const auto& entry : entriesOf(nullptr))
        if (contains(entry))
            resume(entry);
}

void SoundGroup::stopSound(const std::shared_ptr<Sound>& sound)
{
    if (!sound)
        return;
    for (const auto& entry : entriesOf(sound.get()))
        stop(entry);
}

void SoundGroup::stopAllSounds()
{
    for (const auto& entry : entriesOf(nullptr))
        stop(entry);
}

} // namespace tindrel::core::sound
