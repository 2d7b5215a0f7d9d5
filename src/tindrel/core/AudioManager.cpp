/*
 * Turns a path and a group name into a playing sound: playSound takes the sound from the cache, or
 * else streams it or asks the lookup, stores it, and hands it to the group, which does the
 * playing. Pause, resume and stop look in the same cache, so they act only on paths that playSound
 * has stored. One owning pointer holds the manager; creating or destroying an instance ends the
 * earlier one and leaves references to it dangling.
 */
#include "tindrel/core/AudioManager.hpp"

#include "platform/runtime/sound/NullSoundBackend.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::core {

namespace {

// A static inside the function is built on the first call, so code that runs during static
// initialisation can already reach the manager.
std::unique_ptr<AudioManager>& current()
{
    static std::unique_ptr<AudioManager> manager;
    return manager;
}

} // namespace

// The names from the settings replace the two default groups rather than joining them.
AudioManager::Setup AudioManager::Setup::fromProperties(const TindrelProperties& properties,
                                                        std::shared_ptr<ISoundBackend> backend,
                                                        std::shared_ptr<sound::ISoundLookup> soundLookup)
{
    Setup setup;
    setup.soundGroups = properties.soundGroups;
    setup.assetBaseUrl = properties.assetBaseUrl;
    setup.backend = std::move(backend);
    setup.soundLookup = std::move(soundLookup);
    return setup;
}

// A null backend is replaced here because backend() dereferences the pointer unchecked. Two equal
// names make two groups, of which getSoundGroup finds only the first.
AudioManager::AudioManager(Token, Setup setup)
    : _backend(setup.backend ? std::move(setup.backend)
                             : std::make_shared<platform::runtime::sound::NullSoundBackend>()),
      _soundLookup(std::move(setup.soundLookup)), _assetBaseUrl(std::move(setup.assetBaseUrl))
{
    for (auto& name : setup.soundGroups)
        _soundGroups.push_back(std::make_shared<SoundGroup>(std::move(name)));
}

AudioManager::~AudioManager()
{
    // Callers may still hold shared pointers to the groups, so dropping the list need not end
    // them.
    for (const auto& group : _soundGroups)
        group->stopAllSounds();
}

AudioManager& AudioManager::instance()
{
    if (!current())
        current() = std::make_unique<AudioManager>(Token{}, Setup{});
    return *current();
}

AudioManager& AudioManager::createInstance(Setup setup)
{
    // The old manager goes first, so its sounds stop before the new one is built; assignment alone
    // would build the new one while the old still existed.
    current().reset();
    current() = std::make_unique<AudioManager>(Token{}, std::move(setup));
    return *current();
}

void AudioManager::destroyInstance()
{
    current().reset();
}

bool AudioManager::hasInstance()
{
    return static_cast<bool>(current());
}

std::shared_ptr<AudioManager::Sound> AudioManager::getCachedSound(const std::string& path) const
{
    const auto it = _sounds.find(path);
    return it == _sounds.end() ? nullptr : it->second;
}

std::shared_ptr<AudioManager::SoundGroup> AudioManager::getSoundGroup(const std::string& groupName) const
{
    for (const auto& group : _soundGroups)
        if (group->name() == groupName)
            return group;
    return nullptr;
}

std::shared_ptr<AudioManager::Sound> AudioManager::playSound(const std::string& groupName, const std::string& path,
                                                             double startTime, std::int32_t loopCount, bool stream,
                                                             std::shared_ptr<SoundTransform> transform,
                                                             bool stopOthers, const std::string& alreadyPlayingRule)
{
    // A cached path skips the whole loading step, so stream matters only until the path is stored.
    auto sound = getCachedSound(path);
    if (!sound) {
        if (stream) {
            // No separator is added: "assets" and "a.mp3" would give "assetsa.mp3", so the slash
            // has to come from one of the two.
            sound = Sound::load(_backend, _assetBaseUrl + path);
            // A sound that failed stays cached: later plays of the path use it again.
            if (sound->loadError())
                utils::Debugger::logError(this, "Error loading audio: " + *sound->loadError());
        } else if (_soundLookup) {
            sound = _soundLookup->getSound(path);
        }
        // A miss is not remembered, so a later play asks again and can succeed once setSoundLookup
        // has supplied a lookup.
        if (!sound)
            return nullptr;
        _sounds.emplace(path, sound);
    }

    // The sound is cached by now even if the group is unknown, so a non-null result does not prove
    // that anything plays.
    const auto group = getSoundGroup(groupName);
    if (!group)
        return sound;
    // This has to precede the play, or the new copy would be stopped too.
    if (stopOthers)
        group->stopAllSounds();
    group->playSound(sound, startTime, loopCount, std::move(transform), alreadyPlayingRule);
    return sound;
}

void AudioManager::queueSound(const std::string&, const std::string&, const std::string&, double, std::int32_t,
                              std::shared_ptr<SoundTransform>, bool)
{
}

void AudioManager::pauseSound(const std::string& groupName, const std::string& path)
{
    const auto sound = getCachedSound(path);
    const auto group = getSoundGroup(groupName);
    if (sound && group)
        group->pauseSound(sound);
}

void AudioManager::resumeSound(const std::string& groupName, const std::string& path)
{
    const auto sound = getCachedSound(path);
    const auto group = getSoundGroup(groupName);
    if (sound && group)
        group->resumeSound(sound);
}

void AudioManager::stopSound(const std::string& groupName, const std::string& path)
{
    const auto sound = getCachedSound(path);
    const auto group = getSoundGroup(groupName);
    if (sound && group)
        group->stopSound(sound);
}

// With groups A, B, A, the name A reaches the first and third, while getSoundGroup would give only
// the first.
template <class F>
void AudioManager::forGroups(const std::optional<std::string>& groupName, F&& f)
{
    // A snapshot: the list is fixed, but a group's work may send events to anyone.
    const auto groups = _soundGroups;
    for (const auto& group : groups)
        if (!groupName || group->name() == *groupName)
            f(*group);
}

void AudioManager::pauseAllSounds(const std::optional<std::string>& groupName)
{
    forGroups(groupName, [](SoundGroup& group) { group.pauseAllSounds(); });
}

void AudioManager::resumeAllSounds(const std::optional<std::string>& groupName)
{
    forGroups(groupName, [](SoundGroup& group) { group.resumeAllSounds(); });
}

void AudioManager::stopAllSounds(const std::optional<std::string>& groupName)
{
    forGroups(groupName, [](SoundGroup& group) { group.stopAllSounds(); });
}

double AudioManager::getSoundVolume(const std::string& groupName) const
{
    const auto group = getSoundGroup(groupName);
    return group ? group->volume() : -1;
}

void AudioManager::setSoundVolume(const std::string& groupName, double volume)
{
    if (const auto group = getSoundGroup(groupName))
        group->setVolume(volume);
}

} // namespace tindrel::core
