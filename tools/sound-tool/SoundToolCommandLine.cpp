/*
 * Ties the tool's flags to the fields of a SoundToolCommandLine, which parsing then fills.
 */
#include "SoundToolCommandLine.hpp"

namespace soundtool {

app::ProgramCommandLine SoundToolCommandLine::parser(SoundToolCommandLine& into)
{
    app::ProgramCommandLine cl("sound-tool", "Synthesises the sound effects and music loops that sound sources "
                                             "describe, encodes each as MP3 at one loudness and packs them into the "
                                             "zip archives the sources name.");
    auto& a = cl.app();
    // Each --source takes exactly one file and repeats are gathered: "--source a.json --source
    // b.json" gives both.
    a.add_option("--source", into.sources, "A sound source (JSON); may be given several times")
        ->type_name("FILE")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->required();
    a.add_option("--out", into.out, "The content folder to write the archives into")->type_name("DIR")->required();
    // Optional. The default named in the help is not set here: without the flag the field keeps
    // its value.
    a.add_option("--work", into.work, "The folder for the encoder's files (default: DIR/.sound-work)")
        ->type_name("DIR");
    return cl;
}

} // namespace soundtool
