#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/sound/ISoundBackend.hpp"
#include "tindrel/core/sound/ISoundLookup.hpp"
#include "tindrel/core/sound/Sound.hpp"
#include "tindrel/core/sound/SoundGroup.hpp"
#include "tindrel/core/sound/SoundTransform.hpp"

namespace tindrel {
class TindrelProperties;
}

namespace tindrel::core {

/// Plays the game's sounds by file path in named sound groups. It keeps one sound per path for
/// the whole run, taken from the sounds already loaded (the sound lookup, which the asset
/// manager serves) or streamed from the asset base address, and owns its groups, which own the
/// playing copies. One instance, reached through instance(); it shares the sound output with
/// every sound it made.
class AudioManager {
    struct Token {
        explicit Token() = default;
    };

public:
    using ISoundBackend = platform::runtime::sound::ISoundBackend;
    using Sound = sound::Sound;
    using SoundGroup = sound::SoundGroup;
    using SoundTransform = sound::SoundTransform;

    static inline const std::string GROUP_SFX = "GROUP_SFX";
    static inline const std::string GROUP_MUSIC = "GROUP_MUSIC";
    /// Already-playing rules: stop the playing copies, then play (the default) ...
    static inline const std::string RESTART = "restart";
    /// ... play nothing if a copy is present ...
    static inline const std::string IGNORE = "ignore";
    /// ... or play another copy beside the present ones.
    static inline const std::string STACK = "stack";
    /// A loop count that repeats without end.
    static constexpr std::int32_t INFINITE_LOOP = 2147483647;

    /// What the manager is made with. The group names are fixed for the manager's life.
    struct Setup {
        std::vector<std::string> soundGroups{GROUP_SFX, GROUP_MUSIC};
        /// Put in front of the path of every streamed sound.
        std::string assetBaseUrl;
        /// The sound output; none gives a silent one.
        std::shared_ptr<ISoundBackend> backend;
        /// The sounds already loaded; none until the asset manager is there.
        std::shared_ptr<sound::ISoundLookup> soundLookup;

        /// The group names and asset base address of the engine settings.
        static Setup fromProperties(const TindrelProperties& properties, std::shared_ptr<ISoundBackend> backend,
                                    std::shared_ptr<sound::ISoundLookup> soundLookup = nullptr);
    };

    AudioManager(Token, Setup setup);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    /// The manager; made on first use with a default Setup (silent output, no loaded sounds)
    /// unless createInstance came first.
    static AudioManager& instance();
    /// Makes the manager from the setup, replacing (and stopping) any earlier one. Start-up
    /// calls it once the settings are complete; tests call it in each set-up.
    static AudioManager& createInstance(Setup setup);
    /// Stops every sound and forgets the manager; the next instance() makes a new one.
    static void destroyInstance();
    static bool hasInstance();

    /// Where already-loaded sounds are found from now on.
    void setSoundLookup(std::shared_ptr<sound::ISoundLookup> soundLookup) { _soundLookup = std::move(soundLookup); }
    ISoundBackend& backend() const { return *_backend; }
    /// The output, shared with sounds made elsewhere (the asset manager's).
    const std::shared_ptr<ISoundBackend>& sharedBackend() const { return _backend; }

    /// Plays the sound of the path in the group and returns it, or null when no sound could be
    /// had (then nothing is cached). startTime is in milliseconds; loopCount as SoundGroup::playSound.
    std::shared_ptr<Sound> playSound(const std::string& groupName, const std::string& path, double startTime = 0,
                                     std::int32_t loopCount = 0, bool stream = false,
                                     std::shared_ptr<SoundTransform> transform = nullptr, bool stopOthers = false,
                                     const std::string& alreadyPlayingRule = RESTART);
    /// Does nothing.
    void queueSound(const std::string& groupName, const std::string& path, const std::string& followingPath,
                    double startTime = 0, std::int32_t loopCount = 0, std::shared_ptr<SoundTransform> transform = nullptr,
                    bool stopOthers = false);

    // On every copy of the path's sound in the group; nothing for an unknown path or group.
    void pauseSound(const std::string& groupName, const std::string& path);
    void resumeSound(const std::string& groupName, const std::string& path);
    void stopSound(const std::string& groupName, const std::string& path);

    // On every group (no name) or on the groups of that name.
    void pauseAllSounds(const std::optional<std::string>& groupName = std::nullopt);
    void resumeAllSounds(const std::optional<std::string>& groupName = std::nullopt);
    void stopAllSounds(const std::optional<std::string>& groupName = std::nullopt);

    /// The group's volume, or -1 when no group has that name.
    double getSoundVolume(const std::string& groupName) const;
    /// No range check; callers pass 0 to 1. Nothing for an unknown group.
    void setSoundVolume(const std::string& groupName, double volume);

    /// The first group of that name, or null.
    std::shared_ptr<SoundGroup> getSoundGroup(const std::string& groupName) const;
    const std::vector<std::shared_ptr<SoundGroup>>& soundGroups() const { return _soundGroups; }
    /// The cached sound of a path, or null.
    std::shared_ptr<Sound> getCachedSound(const std::string& path) const;

private:
    template <class F>
    void forGroups(const std::optional<std::string>& groupName, F&& f);

    std::shared_ptr<ISoundBackend> _backend;
    std::shared_ptr<sound::ISoundLookup> _soundLookup;
    std::string _assetBaseUrl;
    std::map<std::string, std::shared_ptr<Sound>> _sounds; // only grows
    std::vector<std::shared_ptr<SoundGroup>> _soundGroups; // in the order of the setting
};

} // namespace tindrel::core
