#include "platform/runtime/sound/SdlMixerSoundBackend.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mpg123.h>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/UncaughtErrors.hpp"

namespace platform::runtime::sound {

namespace {

// The mixer's finished hook is a plain function: it reaches the live instance's counters here.
std::atomic<std::atomic<std::uint64_t>*> g_finishCounts{nullptr};
std::atomic<bool> g_instanceExists{false};

/// The output's sample format, as the mixer converts decoded sounds to it.
struct OutputSpec {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    int bufferFrames = 0;
};

/// Samples allocated with SDL's allocator, so the mixer frees them with the chunk.
struct SdlSamples {
    Uint8* data = nullptr;
    Uint32 length = 0;
    SdlSamples() = default;
    SdlSamples(SdlSamples&& other) noexcept : data(std::exchange(other.data, nullptr)), length(other.length) {}
    SdlSamples& operator=(SdlSamples&& other) noexcept
    {
        std::swap(data, other.data);
        std::swap(length, other.length);
        return *this;
    }
    ~SdlSamples() { SDL_free(data); }
};

bool contains(std::string_view bytes, std::string_view what)
{
    return bytes.find(what) != std::string_view::npos;
}

/// A bare MPEG audio stream: a frame header first, and none of the tags the mixer's MP3 reader
/// cuts off before decoding (ID3v2 or APE in front; ID3v1, Lyrics3, APE or MusicMatch behind).
bool isBareMpegStream(std::string_view bytes)
{
    if (bytes.size() < 1024)
        return false;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first != 0xFF || (second & 0xFE) != 0xFA)
        return false;
    const std::string_view tail = bytes.substr(bytes.size() - 512);
    return bytes.substr(bytes.size() - 128, 3) != "TAG" && !contains(tail, "APETAGEX") && !contains(tail, "LYRICS") &&
           !contains(tail, "Brava Software");
}

/// The MP3 bytes as mpg123 reads them, with the mixer's reader's seek rules (clamped to the end).
struct MemoryStream {
    std::string_view bytes;
    std::size_t position = 0;

    static ssize_t read(void* self, void* to, std::size_t count)
    {
        auto& stream = *static_cast<MemoryStream*>(self);
        const std::size_t n = std::min(count, stream.bytes.size() - stream.position);
        std::memcpy(to, stream.bytes.data() + stream.position, n);
        stream.position += n;
        return static_cast<ssize_t>(n);
    }
    static off_t seek(void* self, off_t offset, int whence)
    {
        auto& stream = *static_cast<MemoryStream*>(self);
        auto target = static_cast<std::int64_t>(offset);
        if (whence == SEEK_CUR)
            target += static_cast<std::int64_t>(stream.position);
        else if (whence == SEEK_END)
            target += static_cast<std::int64_t>(stream.bytes.size());
        if (target < 0)
            return -1;
        stream.position = std::min(static_cast<std::size_t>(target), stream.bytes.size());
        return static_cast<off_t>(stream.position);
    }
    static void cleanup(void*) {}
};

int sdlFormatOf(int encoding)
{
    switch (encoding) {
    case MPG123_ENC_SIGNED_8:
        return AUDIO_S8;
    case MPG123_ENC_UNSIGNED_8:
        return AUDIO_U8;
    case MPG123_ENC_SIGNED_16:
        return AUDIO_S16SYS;
    case MPG123_ENC_UNSIGNED_16:
        return AUDIO_U16SYS;
    case MPG123_ENC_SIGNED_32:
        return AUDIO_S32SYS;
    case MPG123_ENC_FLOAT_32:
        return AUDIO_F32SYS;
    default:
        return -1;
    }
}

/// Decodes a bare MPEG stream at the output's rate into the output's format, the way the mixer
/// does when it loads an MP3 as a chunk: every rate and encoding offered to mpg123, the stream
/// rewound, each decoded block through an SDL audio stream to the output's format. Nothing when
/// the stream changes to another rate (the resampler's blocks would have to match the mixer's)
/// or anything fails: the caller then has the mixer load it. Safe on any thread.
std::optional<SdlSamples> decodeMpeg(std::string_view bytes, const OutputSpec& output)
{
    static std::once_flag initialised;
    static bool available = false;
    std::call_once(initialised, [] { available = mpg123_init() == MPG123_OK; });
    if (!available)
        return std::nullopt;

    MemoryStream source{bytes};
    int result = MPG123_OK;
    const std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &result),
                                                                          [](mpg123_handle* h) {
                                                                              mpg123_close(h);
                                                                              mpg123_delete(h);
                                                                          });
    if (!handle || result != MPG123_OK)
        return std::nullopt;
    if (mpg123_replace_reader_handle(handle.get(), &MemoryStream::read, &MemoryStream::seek, &MemoryStream::cleanup) !=
            MPG123_OK ||
        mpg123_format_none(handle.get()) != MPG123_OK)
        return std::nullopt;
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO,
                      MPG123_ENC_SIGNED_8 | MPG123_ENC_UNSIGNED_8 | MPG123_ENC_SIGNED_16 | MPG123_ENC_UNSIGNED_16 |
                          MPG123_ENC_SIGNED_32 | MPG123_ENC_FLOAT_32);
    if (mpg123_open_handle(handle.get(), &source) != MPG123_OK)
        return std::nullopt;

    std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> stream(nullptr, &SDL_FreeAudioStream);
    auto openStream = [&]() {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || rate != output.frequency)
            return false;
        const int format = sdlFormatOf(encoding);
        if (format < 0)
            return false;
        stream.reset(SDL_NewAudioStream(static_cast<SDL_AudioFormat>(format), static_cast<Uint8>(channels),
                                        static_cast<int>(rate), output.format, static_cast<Uint8>(output.channels),
                                        output.frequency));
        return static_cast<bool>(stream);
    };
    // The mixer asks for the length before it rewinds; the scan leaves the decoder where the
    // mixer's is.
    if (!openStream() || mpg123_length(handle.get()) == MPG123_ERR || mpg123_seek(handle.get(), 0, SEEK_SET) < 0)
        return std::nullopt;

    std::vector<unsigned char> block(static_cast<std::size_t>(output.bufferFrames) * sizeof(Sint16) * 2);
    std::string pcm;
    std::vector<Uint8> out(64 * 1024);
    for (bool draining = false;;) {
        for (int got; (got = SDL_AudioStreamGet(stream.get(), out.data(), static_cast<int>(out.size()))) > 0;)
            pcm.append(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(got));
        if (draining)
            break;
        std::size_t amount = 0;
        result = mpg123_read(handle.get(), block.data(), block.size(), &amount);
        // The last block of a stream may come with the end: it is kept, and the end comes again.
        if (result == MPG123_OK || (result == MPG123_DONE && amount > 0)) {
            if (SDL_AudioStreamPut(stream.get(), block.data(), static_cast<int>(amount)) < 0)
                return std::nullopt;
        } else if (result == MPG123_NEW_FORMAT) {
            if (!openStream())
                return std::nullopt;
        } else if (result == MPG123_DONE) {
            SDL_AudioStreamFlush(stream.get());
            draining = true;
        } else {
            return std::nullopt;
        }
    }
    if (pcm.empty())
        return std::nullopt;
    SdlSamples samples;
    samples.data = static_cast<Uint8*>(SDL_malloc(pcm.size()));
    if (!samples.data)
        return std::nullopt;
    std::memcpy(samples.data, pcm.data(), pcm.size());
    samples.length = static_cast<Uint32>(pcm.size());
    return samples;
}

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
    _format = format;
    _channels = channels;
    _bufferFrames = bufferFrames;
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

SoundId SdlMixerSoundBackend::keep(Mix_Chunk* chunk)
{
    const SoundId id = _nextSound++;
    _sounds.emplace(id, chunk);
    return id;
}

SoundId SdlMixerSoundBackend::loadSound(const std::string& path)
{
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk)
        throw DataError(Mix_GetError());
    return keep(chunk);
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
    return keep(chunk);
}

std::vector<ISoundBackend::BytesLoad> SdlMixerSoundBackend::loadSoundsFromBytes(const std::vector<BytesFile>& files,
                                                                                unsigned threads)
{
    // The mixer decodes a sound with its audio lock held and shares its decoders' state, so it
    // loads only on this thread; mpg123 and SDL's audio streams are safe per handle anywhere.
    const OutputSpec output{_frequency, _format, _channels, _bufferFrames};
    std::vector<std::size_t> bare;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (isBareMpegStream(*files[i].bytes))
            bare.push_back(i);
    // The longest first, so that a long track does not start last and leave the others idle.
    std::ranges::stable_sort(bare, std::greater<>{}, [&](std::size_t i) { return files[i].bytes->size(); });
    std::vector<std::optional<SdlSamples>> decoded(files.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < bare.size();)
            decoded[bare[k]] = decodeMpeg(*files[bare[k]].bytes, output);
    };
    {
        std::vector<std::jthread> helpers;
        const std::size_t helperCount = std::min<std::size_t>(std::max(1U, threads), bare.size());
        for (std::size_t t = 1; t < helperCount; ++t)
            helpers.emplace_back(work);
        work();
    }

    std::vector<BytesLoad> loads(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (decoded[i]) {
            auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
            if (chunk) {
                chunk->allocated = 1;
                chunk->abuf = std::exchange(decoded[i]->data, nullptr);
                chunk->alen = decoded[i]->length;
                chunk->volume = MIX_MAX_VOLUME;
                loads[i].id = keep(chunk);
                continue;
            }
        }
        try {
            loads[i].id = loadSoundFromBytes(*files[i].bytes, files[i].name);
        } catch (const DataError& e) {
            loads[i].error = e.what();
        }
    }
    return loads;
}

std::string_view SdlMixerSoundBackend::samples(SoundId sound) const
{
    const auto it = _sounds.find(sound);
    if (it == _sounds.end())
        return {};
    return {reinterpret_cast<const char*>(it->second->abuf), it->second->alen};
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
