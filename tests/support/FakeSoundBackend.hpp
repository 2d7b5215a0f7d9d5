#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/sound/ISoundBackend.hpp"

namespace support {

/// A sound output for tests: sounds are registered files of a given length, time is a virtual
/// clock in milliseconds that moves only through advance(), and a pass ends once the clock has
/// passed the rest of its sound. End notices wait for pump(), as they do on the real output.
class FakeSoundBackend : public platform::runtime::sound::ISoundBackend {
public:
    using SoundId = platform::runtime::sound::SoundId;
    using ChannelId = platform::runtime::sound::ChannelId;

    struct Pass {
        ChannelId id = 0;
        std::string path;
        double startMillis = 0;
        double startedAt = 0;
        double volume = 0;
        double pan = 0;
    };

    /// A file that loads as a sound of that length.
    void addFile(const std::string& path, double lengthMillis) { _files[path] = lengthMillis; }
    /// At most that many passes at once; further plays get no channel.
    void setMaxChannels(std::size_t count) { _maxChannels = count; }

    void advance(double millis) { _now += millis; }
    double now() const { return _now; }

    /// The running passes, in the order they were started.
    std::vector<Pass> playing() const
    {
        std::vector<Pass> out;
        for (const auto& [id, live] : _live)
            out.push_back(live.pass);
        return out;
    }
    /// Every pass ever started, in order.
    const std::vector<Pass>& started() const { return _started; }
    /// Every path asked for by loadSound, in order.
    const std::vector<std::string>& loads() const { return _loads; }

    SoundId loadSound(const std::string& path) override
    {
        _loads.push_back(path);
        const auto it = _files.find(path);
        if (it == _files.end())
            throw platform::runtime::DataError("File not found: " + path);
        _sounds.push_back({path, it->second});
        return _sounds.size();
    }

    /// A sound held in memory: its length is one millisecond per byte; empty bytes do not decode.
    SoundId loadSoundFromBytes(const std::string& bytes, const std::string& name) override
    {
        _loads.push_back(name);
        if (bytes.empty())
            throw platform::runtime::DataError("No sound data: " + name);
        _sounds.push_back({name, static_cast<double>(bytes.size())});
        return _sounds.size();
    }

    /// Records the names of each call, then loads them one by one.
    std::vector<BytesLoad> loadSoundsFromBytes(const std::vector<BytesFile>& files, unsigned threads) override
    {
        std::vector<std::string> names;
        for (const auto& file : files)
            names.push_back(file.name);
        _batches.push_back(std::move(names));
        return ISoundBackend::loadSoundsFromBytes(files, threads);
    }
    /// The names of each loadSoundsFromBytes call, in call order.
    const std::vector<std::vector<std::string>>& batches() const { return _batches; }

    double soundLength(SoundId sound) const override { return known(sound) ? _sounds[sound - 1].length : 0; }

    ChannelId play(SoundId sound, double startMillis, double volume, double pan,
                   std::function<void()> onEnd) override
    {
        if (!known(sound) || _live.size() >= _maxChannels)
            return 0;
        const double start = std::clamp(startMillis, 0.0, soundLength(sound));
        const ChannelId id = _nextChannel++;
        Pass pass{id, _sounds[sound - 1].path, start, _now, volume, pan};
        _started.push_back(pass);
        _live.emplace(id, Live{pass, sound, std::move(onEnd)});
        return id;
    }

    double position(ChannelId channel) const override
    {
        const auto it = _live.find(channel);
        if (it == _live.end())
            return 0;
        const Pass& pass = it->second.pass;
        return std::min(soundLength(it->second.sound), pass.startMillis + (_now - pass.startedAt));
    }

    void setVolume(ChannelId channel, double volume, double pan) override
    {
        const auto it = _live.find(channel);
        if (it != _live.end()) {
            it->second.pass.volume = volume;
            it->second.pass.pan = pan;
        }
    }

    void stop(ChannelId channel) override { _live.erase(channel); }

    void pump() override
    {
        std::vector<std::function<void()>> notices;
        for (auto it = _live.begin(); it != _live.end();) {
            if (position(it->first) >= soundLength(it->second.sound)) {
                notices.push_back(std::move(it->second.onEnd));
                it = _live.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& notice : notices)
            notice();
    }

private:
    struct File {
        std::string path;
        double length;
    };
    struct Live {
        Pass pass;
        SoundId sound;
        std::function<void()> onEnd;
    };
    bool known(SoundId sound) const { return sound >= 1 && sound <= _sounds.size(); }

    std::map<std::string, double> _files;
    std::vector<File> _sounds; // SoundId - 1
    std::map<ChannelId, Live> _live;
    std::vector<Pass> _started;
    std::vector<std::vector<std::string>> _batches;
    std::vector<std::string> _loads;
    std::size_t _maxChannels = 32;
    ChannelId _nextChannel = 1;
    double _now = 0;
};

} // namespace support
