#include "platform/runtime/sound/SdlMixerSoundBackend.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/UncaughtErrors.hpp"

namespace platform::runtime::sound {

namespace {

// The mixer's finished hook is a plain function: it reaches the live instance's counters here.
std::atomic<std::atomic<std::uint64_t>*> g_finishCounts{nullptr};
std::atomic<bool> g_instanceExists{false};

} // namespace

void SdlMixerSoundBackend::onChannelFinished(int mixerChannel)
{
    // Audio thread or inside a halt, with the mixer locked: count and return, nothing else.
    auto* counts = g_finishCounts.load();
    if (counts && mixerChannel >= 0 && mixerChannel < MIXER_CHANNELS)
        counts[mixerChannel].fetch_add(1);
}

SdlMixerSoundBackend::SdlMixerSoundBackend(const Clock* clock) : _clock(clock)
{
    if (g_instanceExists.exchange(true))
        throw Error("A sound output is already open");
    if (!_clock) {
        _ownClock = std::make_unique<SystemClock>();
        _clock = _ownClock.get();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        g_instanceExists = false;
        throw Error(std::string("The audio device could not be opened: ") + SDL_GetError());
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // Closing waits for SDL's audio thread, which on the dummy driver sleeps a buffer's time
    // per pass and two more on its way out: short buffers there keep the close to a few ms.
    const char* driver = SDL_GetCurrentAudioDriver();
    const int bufferFrames = driver && std::string_view(driver) == "dummy" ? DUMMY_BUFFER_FRAMES : BUFFER_FRAMES;
    if (Mix_OpenAudio(FREQUENCY, AUDIO_S16SYS, OUTPUT_CHANNELS, bufferFrames) != 0) {
        const std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_instanceExists = false;
        throw Error("The audio device could not be opened: " + why);
    }
    Uint16 format = AUDIO_S16SYS;
    int channels = OUTPUT_CHANNELS;
    Mix_QuerySpec(&_frequency, &format, &channels);
    _frameBytes = std::max(1, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8));

    Mix_AllocateChannels(MIXER_CHANNELS);
    _finishCounts = std::make_unique<std::atomic<std::uint64_t>[]>(MIXER_CHANNELS);
    _channelBusy.assign(MIXER_CHANNELS, false);
    g_finishCounts = _finishCounts.get();
    Mix_ChannelFinished(&SdlMixerSoundBackend::onChannelFinished);
}

SdlMixerSoundBackend::~SdlMixerSoundBackend()
{
    // Unhooking takes the mixer's lock, so no hook runs once it returns.
    Mix_ChannelFinished(nullptr);
    g_finishCounts = nullptr;
    Mix_HaltChannel(-1);
    for (auto& [id, pass] : _passes)
        release(pass);
    _passes.clear();
    for (auto& [id, chunk] : _sounds)
        Mix_FreeChunk(chunk);
    _sounds.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_instanceExists = false;
}

SoundId SdlMixerSoundBackend::loadSound(const std::string& path)
{
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk)
        throw DataError(Mix_GetError());
    const SoundId id = _nextSound++;
    _sounds.emplace(id, chunk);
    return id;
}

SoundId SdlMixerSoundBackend::loadSoundFromBytes(const std::string& bytes, const std::string& name)
{
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Closed here: the mixer leaves the source open when the bytes are no sound.
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 0) : nullptr;
    if (source)
        SDL_RWclose(source);
    if (!chunk)
        throw DataError(name + ": " + Mix_GetError());
    const SoundId id = _nextSound++;
    _sounds.emplace(id, chunk);
    return id;
}

double SdlMixerSoundBackend::millisPerByte() const
{
    return 1000.0 / (static_cast<double>(_frequency) * _frameBytes);
}

double SdlMixerSoundBackend::soundLength(SoundId sound) const
{
    const auto it = _sounds.find(sound);
    if (it == _sounds.end())
        return 0;
    return static_cast<double>(it->second->alen) * millisPerByte();
}

void SdlMixerSoundBackend::applyVolume(int mixerChannel, double volume, double pan)
{
    const double v = std::clamp(std::isnan(volume) ? 0.0 : volume, 0.0, 1.0);
    Mix_Volume(mixerChannel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    const double p = std::clamp(std::isnan(pan) ? 0.0 : pan, -1.0, 1.0);
    const auto left = static_cast<Uint8>(std::lround(255.0 * std::min(1.0, 1.0 - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0 * std::min(1.0, 1.0 + p)));
    // 255/255 removes the panning effect altogether.
    Mix_SetPanning(mixerChannel, left, right);
}

ChannelId SdlMixerSoundBackend::play(SoundId sound, double startMillis, double volume, double pan,
                                     std::function<void()> onEnd)
{
    const auto it = _sounds.find(sound);
    if (it == _sounds.end())
        return 0;
    Mix_Chunk* whole = it->second;
    const double start = std::clamp(std::isnan(startMillis) ? 0.0 : startMillis, 0.0, soundLength(sound));

    Pass pass;
    pass.sound = sound;
    pass.startMillis = start;
    pass.onEnd = std::move(onEnd);

    // Whole frames only: an offset inside a frame would swap the stereo sides.
    const auto frames = static_cast<Uint32>(std::floor(start * _frequency / 1000.0));
    const Uint32 offset = std::min<Uint32>(frames * static_cast<Uint32>(_frameBytes), whole->alen);
    const Uint32 remaining = whole->alen - offset;
    if (remaining < static_cast<Uint32>(_frameBytes)) {
        // Nothing left to hear: the pass ends at once and is reported by the next pump.
        pass.startedAt = _clock->millis();
        const ChannelId id = _nextChannel++;
        _passes.emplace(id, std::move(pass));
        return id;
    }
    Mix_Chunk* chunk = whole;
    if (offset > 0) {
        chunk = Mix_QuickLoad_RAW(whole->abuf + offset, remaining);
        if (!chunk)
            return 0;
        chunk->volume = whole->volume;
        pass.offsetChunk = chunk;
    }

    // A channel is taken again only after its last pass's finish was counted (seen by pump, or
    // counted inside our own halt), so its count cannot move until this pass finishes.
    const auto slot = std::ranges::find(_channelBusy, false);
    if (slot == _channelBusy.end()) {
        release(pass);
        return 0;
    }
    const int mixerChannel = static_cast<int>(slot - _channelBusy.begin());
    pass.finishesAtStart = _finishCounts[mixerChannel].load();
    applyVolume(mixerChannel, volume, pan);
    if (Mix_PlayChannel(mixerChannel, chunk, 0) != mixerChannel) {
        release(pass);
        return 0;
    }
    *slot = true;
    pass.mixerChannel = mixerChannel;
    pass.startedAt = _clock->millis();
    const ChannelId id = _nextChannel++;
    _passes.emplace(id, std::move(pass));
    return id;
}

bool SdlMixerSoundBackend::hasEnded(const Pass& pass) const
{
    return pass.mixerChannel < 0 || _finishCounts[pass.mixerChannel].load() != pass.finishesAtStart;
}

double SdlMixerSoundBackend::position(ChannelId channel) const
{
    const auto it = _passes.find(channel);
    if (it == _passes.end())
        return 0;
    const Pass& pass = it->second;
    const double length = soundLength(pass.sound);
    if (hasEnded(pass))
        return length;
    const double elapsed = static_cast<double>(_clock->millis() - pass.startedAt);
    return std::min(length, pass.startMillis + elapsed);
}

void SdlMixerSoundBackend::setVolume(ChannelId channel, double volume, double pan)
{
    const auto it = _passes.find(channel);
    // A pass that has ended may have left its mixer channel to another pass.
    if (it == _passes.end() || hasEnded(it->second))
        return;
    applyVolume(it->second.mixerChannel, volume, pan);
}

void SdlMixerSoundBackend::stop(ChannelId channel)
{
    const auto it = _passes.find(channel);
    if (it == _passes.end())
        return;
    Pass pass = std::move(it->second);
    _passes.erase(it);
    // Only the main thread starts passes, so a channel that has not finished yet is still ours.
    if (!hasEnded(pass))
        Mix_HaltChannel(pass.mixerChannel);
    release(pass);
    if (pass.mixerChannel >= 0)
        _channelBusy[static_cast<std::size_t>(pass.mixerChannel)] = false;
}

void SdlMixerSoundBackend::release(Pass& pass)
{
    if (pass.offsetChunk) {
        // Frees only the chunk record; the samples belong to the sound's own chunk.
        Mix_FreeChunk(pass.offsetChunk);
        pass.offsetChunk = nullptr;
    }
}

void SdlMixerSoundBackend::pump()
{
    std::vector<std::function<void()>> notices;
    for (auto it = _passes.begin(); it != _passes.end();) {
        if (hasEnded(it->second)) {
            release(it->second);
            if (it->second.mixerChannel >= 0)
                _channelBusy[static_cast<std::size_t>(it->second.mixerChannel)] = false;
            notices.push_back(std::move(it->second.onEnd));
            it = _passes.erase(it);
        } else {
            ++it;
        }
    }
    // Each notice inside the dispatch boundary, so one failing listener does not swallow the others.
    for (const auto& notice : notices)
        if (notice)
            UncaughtErrors::guard([&] { notice(); });
}

} // namespace platform::runtime::sound
