/*
 * Binds two required options to the string fields of `into` by reference, so the fields get their
 * values when the returned parser parses the arguments, not here.
 */
#include "ParticleWriterCommandLine.hpp"

namespace particlewriter {

app::ProgramCommandLine ParticleWriterCommandLine::parser(ParticleWriterCommandLine& into)
{
    app::ProgramCommandLine cl("particle-writer",
                               "Writes one .pex particle config for each effect a particle source describes.");
    auto& a = cl.app();
    a.add_option("--source", into.source, "The effect descriptions (JSON)")->type_name("FILE")->required();
    a.add_option("--out", into.out, "The content folder to write into")->type_name("DIR")->required();
    return cl;
}

} // namespace particlewriter
