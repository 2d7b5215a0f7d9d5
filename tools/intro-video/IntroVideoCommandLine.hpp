#pragma once
#include <string>

#include "app/ProgramCommandLine.hpp"

namespace introvideo {

/// The intro video maker's flags.
struct IntroVideoCommandLine {
    /// The clip's source: its size, pace, tiles, title and cue points (JSON).
    std::string source;
    /// The content folder the clip is written under (at the path the source names).
    std::string out;
    /// The folder for the drawn frames, emptied first.
    std::string work;

    /// The parser that fills `into`, which must outlive it.
    static app::ProgramCommandLine parser(IntroVideoCommandLine& into);
};

} // namespace introvideo
