#pragma once
#include <string>

#include "app/ProgramCommandLine.hpp"

namespace puppetwriter {

/// The puppet writer's arguments.
struct PuppetWriterCommandLine {
    /// The readable puppet description (JSON).
    std::string description;
    /// The folder the .anm, .cmp and .pup files are written into.
    std::string outDir;

    /// The parser that fills `into`, which must outlive it.
    static app::ProgramCommandLine parser(PuppetWriterCommandLine& into);
};

} // namespace puppetwriter
