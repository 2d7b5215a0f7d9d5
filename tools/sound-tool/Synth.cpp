/*
 * Makes the raw sound: note names become frequencies, and tones and drum hits become samples at
 * RATE per second. A sound is placed by its start time, lengthens the mix with silence where
 * needed and is added to what is there, so sounds may overlap. Oscillator supplies the wave and
 * Envelope its level over time. Nothing here holds the sum within full scale, and lowPass reworks
 * the whole mix in place, so it belongs after the sounds it should affect.
 */
#include "Synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace soundtool {

// Numbers semitones as MIDI does: C4 is 12 * 5 + 0 = 60 and A4 is 69. A flat may cross the octave,
// so Cb4 is 59, the same as B3.
int noteNumber(const std::string& note)
{
    // Octaves begin at C, not at A, which is why A and B have the highest values.
    static const int letters[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    std::size_t at = 0;
    if (note.empty() || note[0] < 'A' || note[0] > 'G')
        throw std::runtime_error("bad note [" + note + "] (a letter A to G, an optional # or b, an octave 0 to 8)");
    int semitone = letters[note[0] - 'A'];
    ++at;
    if (at < note.size() && (note[at] == '#' || note[at] == 'b'))
        semitone += note[at++] == '#' ? 1 : -1;
    // Exactly one character, the octave, must be left. The length is tested first, so "A" is
    // refused without reading past its end, and "A10" is refused too.
    if (at + 1 != note.size() || note[at] < '0' || note[at] > '8')
        throw std::runtime_error("bad note [" + note + "] (a letter A to G, an optional # or b, an octave 0 to 8)");
    return 12 * (note[at] - '0' + 1) + semitone;
}

double noteFrequency(const std::string& note)
{
    // Equal temperament from A4 = 440 Hz: twelve semitones up, A5, doubles it to 880.
    return 440.0 * std::pow(2.0, (noteNumber(note) - 69) / 12.0);
}

Wave waveNamed(const std::string& name)
{
    if (name == "sine")
        return Wave::Sine;
    if (name == "triangle")
        return Wave::Triangle;
    if (name == "square")
        return Wave::Square;
    if (name == "saw")
        return Wave::Saw;
    if (name == "noise")
        return Wave::Noise;
    throw std::runtime_error("unknown wave [" + name + "] (sine, triangle, square, saw or noise)");
}

double Oscillator::next(double f)
{
    // The phase counts turns and is kept from 0 up to 1. Adding to it sample by sample lets the
    // frequency change without a jump in the wave.
    _phase += f / RATE;
    _phase -= std::floor(_phase);
    switch (_wave) {
    case Wave::Sine:
        return std::sin(2 * std::numbers::pi * _phase);
    case Wave::Triangle:
        // Runs from -1 at phase 0 to 1 at phase 0.5 and back.
        return 1 - 4 * std::abs(_phase - 0.5);
    case Wave::Square:
        return _phase < 0.5 ? 0.6 : -0.6;
    case Wave::Saw:
        return 0.7 * (2 * _phase - 1);
    case Wave::Noise:
        // A linear congruential generator that relies on unsigned wrap-around. Its low bits repeat
        // soonest, so they are shifted out before the value is scaled to between -0.8 and 0.8.
        _noise = _noise * 1664525u + 1013904223u;
        return (static_cast<double>(_noise >> 8) / 8388608.0 - 1.0) * 0.8;
    }
    return 0;
}

double Envelope::level(double t, double noteLength) const
{
    // The release comes after the note's length, so the sound lasts for the sum of both.
    if (t < 0 || t >= noteLength + release)
        return 0;
    // Raised-cosine ramps: no corner at either end of the attack or the release.
    const double rise = t < attack ? 0.5 * (1 - std::cos(std::numbers::pi * t / attack)) : 1.0;
    // Falls from 1 towards the sustain level. After `decay` seconds about 37% of the way is left:
    // with a sustain of 0.7 the level is then about 0.81.
    const double body = sustain + (1 - sustain) * std::exp(-std::max(0.0, t - attack) / decay);
    const double fall = t > noteLength ? 0.5 * (1 + std::cos(std::numbers::pi * (t - noteLength) / release)) : 1.0;
    return rise * body * fall;
}

void addTone(Mix& mix, double start, double noteLength, double f0, double f1, Wave wave, const Envelope& envelope,
             double gain, std::uint32_t& noise, double vibratoCents)
{
    const auto first = static_cast<std::size_t>(std::lround(start * RATE));
    // Includes the release, so the mix may grow beyond the end of the held note.
    const auto count = static_cast<std::size_t>(std::lround((noteLength + envelope.release) * RATE));
    if (mix.size() < first + count)
        mix.resize(first + count, 0.0);
    Oscillator oscillator(wave, noise);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE;
        // Glides are even in pitch (exponential in frequency), as a player would bend a note.
        double f = f0 * std::pow(f1 / f0, std::min(1.0, t / noteLength));
        // Swings 5.5 times a second and reaches its full depth after 0.2 s. A depth of 50 cents
        // changes the frequency by up to about 3%.
        if (vibratoCents > 0)
            f *= std::pow(2.0, vibratoCents / 1200 * std::sin(2 * std::numbers::pi * 5.5 * t) * std::min(1.0, t / 0.2));
        mix[first + i] += oscillator.next(f) * envelope.level(t, noteLength) * gain;
    }
}

namespace {

void addHighNoise(Mix& mix, std::size_t first, double length, double decay, double gain, std::uint32_t& noise)
{
    const auto count = static_cast<std::size_t>(std::lround(length * RATE));
    if (mix.size() < first + count)
        mix.resize(first + count, 0.0);
    Oscillator white(Wave::Noise, noise);
    double previous = 0;
    // The held 60% and the release of 40% together fill the length exactly, so the noise ends at
    // zero. With a sustain of 0 it dies away at the pace of `decay`.
    const Envelope envelope{0.001, decay, 0.0, length * 0.4};
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE;
        // Noise ignores the frequency, so 0 will do.
        const double s = white.next(0);
        // The difference of two samples keeps the hiss and drops the rumble.
        mix[first + i] += (s - previous) * 0.6 * envelope.level(t, length * 0.6) * gain;
        previous = s;
    }
}

} // namespace

void addDrum(Mix& mix, const std::string& drum, double start, double gain, std::uint32_t& noise)
{
    const auto first = static_cast<std::size_t>(std::lround(start * RATE));
    if (drum == "kick") {
        const double length = 0.3;
        const auto count = static_cast<std::size_t>(std::lround(length * RATE));
        if (mix.size() < first + count)
            mix.resize(first + count, 0.0);
        const Envelope envelope{0.002, 0.12, 0.0, 0.08};
        double phase = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / RATE;
            // The pitch drops from about 158 Hz towards 48 Hz, and after 0.03 s it is near 88 Hz.
            // The phase is summed because the frequency differs from sample to sample.
            phase += (48 + 110 * std::exp(-t / 0.03)) / RATE;
            mix[first + i] += std::sin(2 * std::numbers::pi * phase) * envelope.level(t, length - 0.08) * gain;
        }
    } else if (drum == "snare") {
        // The snare is a short tone gliding down from 220 to 180 Hz under a longer burst of noise
        // from the same start.
        addTone(mix, start, 0.08, 220, 180, Wave::Triangle, Envelope{0.001, 0.05, 0.0, 0.04}, 0.6 * gain, noise);
        addHighNoise(mix, first, 0.2, 0.07, 1.1 * gain, noise);
    } else if (drum == "hat") {
        addHighNoise(mix, first, 0.06, 0.015, 0.7 * gain, noise);
    } else if (drum == "openHat") {
        addHighNoise(mix, first, 0.25, 0.08, 0.6 * gain, noise);
    } else {
        // The name is checked when a hit is added, so a part made up of rests does not get here.
        throw std::runtime_error("unknown drum [" + drum + "] (kick, snare, hat or openHat)");
    }
}

void lowPass(Mix& mix, double cutoff)
{
    // The share of the distance to the input that the output covers per sample. A higher cutoff
    // brings it closer to 1, which lets more of the treble through.
    const double a = 1 - std::exp(-2 * std::numbers::pi * cutoff / RATE);
    // Carries the last output from sample to sample, starting from silence, so the samples must be
    // taken in order.
    double y = 0;
    for (double& s : mix) {
        y += a * (s - y);
        s = y;
    }
}

} // namespace soundtool
