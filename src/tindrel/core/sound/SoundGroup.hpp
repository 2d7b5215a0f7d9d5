#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/runtime/Object.hpp"

namespace tindrel::core::sound {

class Sound;
class SoundChannel;
struct SoundTransform;

/// A named set of playing and paused copies of sounds with one volume, so that music and effects
/// are paused, stopped and turned down separately. The group owns its copies and their channels;
/// it repeats a copy's passes itself and sends "SOUND_COMPLETE" on the GlobalEventBus after each
/// pass. Groups are shared objects (the channels watch them weakly) owned by the audio manager.
class SoundGroup : public platform::runtime::Object {
public:
    explicit SoundGroup(std::string name);
    ~SoundGroup() override;

    const std::string& name() const { return _name; }
    double volume() const { return _volume; }
    /// Applies the volume to every copy at once; paused copies take it when they resume.
    void setVolume(double volume);

    /// Plays one copy of the sound from startTime (milliseconds, fraction cut) for loopCount passes
    /// (below 2: one; AudioManager::INFINITE_LOOP: until stopped). The transform, when given, is
    /// the caller's object and gets the group's volume. alreadyPlayingRule is one of the audio
    /// manager's RESTART, IGNORE or STACK; any other text stacks.
    void playSound(const std::shared_ptr<Sound>& sound, double startTime, std::int32_t loopCount,
                   std::shared_ptr<SoundTransform> transform, const std::string& alreadyPlayingRule);

    void pauseSound(const std::shared_ptr<Sound>& sound);
    void pauseAllSounds();
    void resumeSound(const std::shared_ptr<Sound>& sound);
    void resumeAllSounds();
    /// Stops and forgets the copies; no "SOUND_COMPLETE" is sent for them.
    void stopSound(const std::shared_ptr<Sound>& sound);
    void stopAllSounds();

    /// The number of copies in the group, playing or paused.
    std::size_t numChannelEntries() const { return _channelEntries.size(); }

private:
    struct ChannelEntry;
    using Entry = std::shared_ptr<ChannelEntry>;

    /// Starts a pass of the copy from its position; false when the output gives no channel.
    bool startPass(ChannelEntry& entry, const SoundTransform& transform);
    void pause(ChannelEntry& entry);
    void resume(const Entry& entry);
    void stop(const Entry& entry);
    void remove(const Entry& entry);
    bool contains(const Entry& entry) const;
    /// The copies of that sound, or all copies for null; a snapshot, safe to walk while changing.
    std::vector<Entry> entriesOf(const Sound* sound) const;
    void onSoundComplete(platform::display::Event& event);
    platform::display::EventListener completeListener();

    std::string _name;
    double _volume = 1;
    std::vector<Entry> _channelEntries; // in the order they were made
};

} // namespace tindrel::core::sound
