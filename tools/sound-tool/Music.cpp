/*
 * Renders a track described in JSON as one loop of samples. renderTrack takes the key's pitch
 * classes and the loop's length, then handles the parts one by one: partEvents turns the text of
 * the bars into timed events, which are added as tones or drum hits to a buffer of the part's own,
 * filtered if asked and summed into the loop. The ends are faded last, once all parts are in.
 * Mistakes in the source, such as a note outside the key, stop the rendering with an exception.
 */
#include "Music.hpp"

#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace soundtool {

namespace {

using nlohmann::json;

// Any run of white space separates two steps, so extra spaces for alignment add none. A blank bar
// gives an empty list, which partEvents refuses.
std::vector<std::string> splitSteps(const std::string& bar)
{
    std::istringstream in(bar);
    std::vector<std::string> steps;
    for (std::string step; in >> step;)
        steps.push_back(step);
    return steps;
}

// "A3+C4+E4" gives three notes and "A2" gives one. A stray plus leaves an empty name, which
// noteNumber rejects later.
std::vector<std::string> chordNotes(const std::string& step)
{
    std::vector<std::string> notes;
    std::size_t start = 0;
    while (true) {
        const auto plus = step.find('+', start);
        notes.push_back(step.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos)
            return notes;
        start = plus + 1;
    }
}

/// One note or chord of a part: when it starts and how long it is held, in seconds.
struct Event {
    double start = 0;
    double length = 0;
    // Empty for a drum hit.
    std::vector<std::string> notes;
    // Multiplies the gain of a drum hit; notes carry 1.
    double accent = 1;
};

// Walks through the track's bars and turns one part's steps into events in order of time. The
// scale is used to check notes and plays no part for drums.
std::vector<Event> partEvents(const json& track, const json& part, const std::set<int>& scale)
{
    // The tempo is in beats per minute: at 120 a beat lasts 0.5 s and a bar of four beats 2 s.
    const double beat = 60.0 / track.at("tempo").get<double>();
    const double barLength = beat * track.value("beatsPerBar", 4);
    const int bars = track.at("bars").get<int>();
    const auto& rows = part.at("bars");
    const std::string partName = part.value("name", "");
    const bool drum = part.contains("drum");
    if (!rows.is_array() || rows.empty())
        throw std::runtime_error("part [" + partName + "] has no bars");
    std::vector<Event> events;
    for (int bar = 0; bar < bars; ++bar) {
        // The rows repeat in turn: with two rows and eight bars, each row plays four times.
        const auto steps = splitSteps(rows.at(static_cast<std::size_t>(bar) % rows.size()).get<std::string>());
        if (steps.empty())
            throw std::runtime_error("part [" + partName + "] has an empty bar");
        // Bars may differ in their number of steps. In a bar of 2 s, eight steps last 0.25 s each
        // and sixteen 0.125 s.
        const double step = barLength / static_cast<double>(steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string& s = steps[i];
            const double at = bar * barLength + static_cast<double>(i) * step;
            if (s == ".")
                continue;
            // The hold takes effect where the last event ends at this very step, with a small
            // allowance for rounding. In "A2 . -" a rest lies between, so the note is not
            // lengthened.
            if (s == "-") {
                // A hold continues the note before it, even across a bar line.
                if (!events.empty() && !drum && std::abs(events.back().start + events.back().length - at) < 1e-9)
                    events.back().length += step;
                continue;
            }
            if (drum) {
                if (s != "x" && s != "X")
                    throw std::runtime_error("part [" + partName + "]: a drum step is x, X or ., not [" + s + "]");
                events.push_back({at, step, {}, s == "X" ? 1.0 : 0.65});
                continue;
            }
            Event event{at, step, chordNotes(s), 1};
            // Compares pitch classes, so the octave does not matter: A3, C4 and E4 are 57, 60 and
            // 64, which leave 9, 0 and 4, all in A minor. The bar in the message is the track's,
            // counted from 1, not the row's.
            for (const auto& note : event.notes)
                if (!scale.count(((noteNumber(note) % 12) + 12) % 12))
                    throw std::runtime_error("part [" + partName + "] bar " + std::to_string(bar + 1) + ": note [" +
                                             note + "] is not in " + track.at("key").get<std::string>());
            events.push_back(std::move(event));
        }
    }
    return events;
}

} // namespace

// Splits at the first space; without one the mode is empty and the key is refused.
std::set<int> keyScale(const std::string& key)
{
    const auto space = key.find(' ');
    const std::string tonic = key.substr(0, space), mode = space == std::string::npos ? "" : key.substr(space + 1);
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[] = {0, 2, 3, 5, 7, 8, 10};
    if (mode != "major" && mode != "minor")
        throw std::runtime_error("bad key [" + key + "] (a tonic and major or minor, such as \"A minor\")");
    // noteNumber wants an octave, so one is added and the remainder removes it again: A4 is 69,
    // which leaves 9. The steps then wrap round at 12, so A minor holds 9, 11, 0, 2, 4, 5 and 7.
    const int root = noteNumber(tonic + "4") % 12;
    std::set<int> scale;
    for (const int step : mode == "major" ? major : minor)
        scale.insert((root + step) % 12);
    return scale;
}

// Eight bars of four beats at 112 last 32 * 60 / 112, about 17.14 s. The default of four beats
// must stay the same as in partEvents, or the events would no longer fill the loop.
double trackLength(const json& track)
{
    return track.at("bars").get<int>() * track.value("beatsPerBar", 4) * 60.0 / track.at("tempo").get<double>();
}

Mix renderTrack(const json& track, std::uint32_t& noise)
{
    const std::set<int> scale = keyScale(track.at("key").get<std::string>());
    const auto length = static_cast<std::size_t>(std::lround(trackLength(track) * RATE));
    Mix loop(length, 0.0);
    for (const auto& part : track.at("parts")) {
        // A buffer for this part alone, so that its cutoff leaves the other parts as they are.
        Mix voice;
        const double gain = part.value("gain", 1.0);
        if (part.contains("drum")) {
            const std::string drum = part.at("drum").get<std::string>();
            for (const auto& event : partEvents(track, part, scale))
                addDrum(voice, drum, event.start, gain * event.accent, noise);
        } else {
            const Wave wave = waveNamed(part.value("wave", "sine"));
            const json e = part.value("envelope", json::object());
            const Envelope envelope{e.value("attack", 0.005), e.value("decay", 0.1), e.value("sustain", 0.7),
                                    e.value("release", 0.05)};
            const double detune = part.value("detuneCents", 0.0), vibrato = part.value("vibratoCents", 0.0);
            // A held note lets go a little before the next step, so repeated notes stay apart.
            const double gap = part.value("gap", 0.02);
            for (const auto& event : partEvents(track, part, scale))
                for (const auto& note : event.notes) {
                    // With the default gap a step of 0.25 s is held for 0.23 s, and the release
                    // follows after that. The floor of 0.01 s keeps very short steps from ending
                    // up with no length or a negative one. Passing f twice means no glide.
                    const double f = noteFrequency(note), held = std::max(0.01, event.length - gap);
                    addTone(voice, event.start, held, f, f, wave, envelope, gain, noise, vibrato);
                    // A second, quieter voice slightly off pitch makes the two beat against each
                    // other. There are 1200 cents to an octave, so 12 cents multiply the frequency
                    // by about 1.007.
                    if (detune != 0) {
                        const double g = std::pow(2.0, detune / 1200);
                        addTone(voice, event.start, held, f * g, f * g, wave, envelope, gain * 0.7, noise, vibrato);
                    }
                }
        }
        if (part.contains("cutoff"))
            lowPass(voice, part.at("cutoff").get<double>());
        // A release that runs past the end of the loop is cut off, and a part that ends early
        // leaves the rest as it is.
        for (std::size_t i = 0; i < length && i < voice.size(); ++i)
            loop[i] += voice[i];
    }
    const auto fadeIn = static_cast<std::size_t>(0.002 * RATE), fadeOut = static_cast<std::size_t>(0.040 * RATE),
               silent = static_cast<std::size_t>(0.020 * RATE);
    // Rises from 0 along half a cosine, without a corner at either end. The length check protects
    // loops shorter than the fade.
    for (std::size_t i = 0; i < fadeIn && i < length; ++i)
        loop[i] *= 0.5 * (1 - std::cos(std::numbers::pi * static_cast<double>(i) / fadeIn));
    // Counts backwards from the last sample: the final 20 ms become zero, and the 40 ms before
    // them fall smoothly to meet that silence.
    for (std::size_t i = 0; i < fadeOut + silent && i < length; ++i) {
        const std::size_t at = length - 1 - i;
        loop[at] *= i < silent ? 0.0 : 0.5 * (1 - std::cos(std::numbers::pi * static_cast<double>(i - silent) / fadeOut));
    }
    return loop;
}

} // namespace soundtool
