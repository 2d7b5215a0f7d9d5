#pragma once
#include <string>

#include "app/ProgramCommandLine.hpp"

namespace soundtool {

/// The sound tool's flags.
struct SoundToolCommandLine {
    /// The sound source: the archive's path and the voices of each sound (JSON).
    std::string source;
    /// The content folder the archive is written under.
    std::string out;
    /// The folder for the encoder's files (by default .sound-work under `out`); removed at the end.
    std::string work;

    /// The parser that fills `into`, which must outlive it.
    static app::ProgramCommandLine parser(SoundToolCommandLine& into);
};

} // namespace soundtool
