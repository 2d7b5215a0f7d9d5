#pragma once
#include <string>

#include "app/ProgramCommandLine.hpp"

namespace particlewriter {

/// The particle writer's flags.
struct ParticleWriterCommandLine {
    /// The readable effect descriptions (JSON).
    std::string source;
    /// The content folder the configs are written under (in the folder the source names).
    std::string out;

    /// The parser that fills `into`, which must outlive it.
    static app::ProgramCommandLine parser(ParticleWriterCommandLine& into);
};

} // namespace particlewriter
