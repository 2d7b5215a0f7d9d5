#pragma once
#include <string>
#include <vector>

#include "app/ProgramCommandLine.hpp"

namespace soundtool {

/// The sound tool's flags.
struct SoundToolCommandLine {
    /// The sound sources (JSON), each with its archive's path, its loudness and its sounds or
    /// music tracks.
    std::vector<std::string> sources;
    /// The content folder the archives and streamed tracks are written under.
    std::string out;
    /// The folder for the encoder's files (by default .sound-work under `out`); removed at the end.
    std::string work;

    /// The parser that fills `into`, which must outlive it.
    static app::ProgramCommandLine parser(SoundToolCommandLine& into);
};

} // namespace soundtool
