/*
 * Ties two required arguments to the strings of the caller's struct. Building the parser reads no
 * arguments, so both strings keep their old values until the parser runs.
 */
#include "PuppetWriterCommandLine.hpp"

namespace puppetwriter {

app::ProgramCommandLine PuppetWriterCommandLine::parser(PuppetWriterCommandLine& into)
{
    app::ProgramCommandLine cl("puppet-writer",
                               "Writes the puppet files (.anm, .cmp, .pup) of a readable puppet description.");
    auto& a = cl.app();
    a.add_option("DESCRIPTION", into.description, "The puppet description (JSON)")->type_name("")->required();
    a.add_option("OUTDIR", into.outDir, "The folder to write the files into")->type_name("")->required();
    return cl;
}

} // namespace puppetwriter
