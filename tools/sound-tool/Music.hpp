#pragma once
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "Synth.hpp"

namespace soundtool {

/// The pitch classes (0 = C) of a key such as "A minor" or "C major". Throws for another name.
std::set<int> keyScale(const std::string& key);

/// The seconds one loop of a track lasts: bars * beatsPerBar beats at its tempo.
double trackLength(const nlohmann::json& track);

/// Renders one music track of a music source as one loop, exactly trackLength long:
///
///   {"name": "music/theme", "tempo": 112, "key": "A minor", "bars": 8, "beatsPerBar": 4,
///    "parts": [{"name": "bass", "wave": "saw", "cutoff": 900, "gain": 0.5,
///               "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0.6, "release": 0.05},
///               "bars": ["A2 . A2 - C3 . E2 G2", ...]},
///              {"name": "drums", "drum": "kick", "bars": ["x . . . x . . ."]}]}
///
/// A part's "bars" repeat in turn until the track's bars are filled. Each bar is a row of steps
/// that divide the bar evenly: a note ("A2"), a chord of notes joined by "+" ("A3+C4+E4"), "-"
/// (the note before goes on) or "." (rest); a drum part takes "x" (a hit), "X" (an accented hit)
/// or ".". Every note must be in the track's key. The loop fades in over its first 2 ms and out
/// over 40 ms before a silent last 20 ms, so that its end meets its start without a click.
Mix renderTrack(const nlohmann::json& track, std::uint32_t& noise);

} // namespace soundtool
