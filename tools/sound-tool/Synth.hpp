#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundtool {

constexpr int RATE = 44100;

/// A mono mix at RATE samples per second, full scale at 1.
using Mix = std::vector<double>;

/// The frequency of a note name: a letter A to G, an optional "#" or "b", an octave 0 to 8
/// ("C4" is middle C, "A4" 440 Hz). Throws std::runtime_error for anything else.
double noteFrequency(const std::string& note);

/// The MIDI number of a note name, as noteFrequency reads it.
int noteNumber(const std::string& note);

/// The oscillators of the synthesiser. Noise comes from a fixed generator the caller owns, so
/// that the same source gives the same samples on every run.
enum class Wave { Sine, Triangle, Square, Saw, Noise };
Wave waveNamed(const std::string& name);

class Oscillator {
  public:
    Oscillator(Wave wave, std::uint32_t& noise) : _wave(wave), _noise(noise) {}
    /// The next sample at frequency f (Hz).
    double next(double f);

  private:
    Wave _wave;
    std::uint32_t& _noise;
    double _phase = 0;
};

/// One note of a voice: attack, decay to the sustain level, sustain until the note ends, then
/// release; "gain" scales it. Every part of the envelope is smooth, so a note neither starts
/// nor stops with a click.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.05;
    double level(double t, double noteLength) const;
};

/// Adds a tone of the wave from start (seconds) for noteLength plus the envelope's release,
/// gliding from f0 to f1 over the note, with vibrato of `vibratoCents` at 5.5 Hz.
void addTone(Mix& mix, double start, double noteLength, double f0, double f1, Wave wave, const Envelope& envelope,
             double gain, std::uint32_t& noise, double vibratoCents = 0);

/// The drum voices of the music: "kick" (a falling sine thump), "snare" (a tone and a noise
/// burst), "hat" (short bright noise) and "openHat" (longer bright noise).
void addDrum(Mix& mix, const std::string& drum, double start, double gain, std::uint32_t& noise);

/// A one-pole low-pass filter over the whole mix at `cutoff` Hz.
void lowPass(Mix& mix, double cutoff);

} // namespace soundtool
