#include "SoundToolCommandLine.hpp"

namespace soundtool {

app::ProgramCommandLine SoundToolCommandLine::parser(SoundToolCommandLine& into)
{
    app::ProgramCommandLine cl("sound-tool", "Synthesises the sound effects a sound source describes, encodes each "
                                             "as MP3 and packs them into one zip archive.");
    auto& a = cl.app();
    a.add_option("--source", into.source, "The sound source (JSON)")->type_name("FILE")->required();
    a.add_option("--out", into.out, "The content folder to write the archive into")->type_name("DIR")->required();
    a.add_option("--work", into.work, "The folder for the encoder's files (default: DIR/.sound-work)")
        ->type_name("DIR");
    return cl;
}

} // namespace soundtool
