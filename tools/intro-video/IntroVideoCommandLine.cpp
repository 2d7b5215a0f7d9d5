/*
 * Binds three required options to the string fields of `into` by reference: building the parser
 * leaves the fields unchanged, and parsing the arguments fills them. `a` is a reference so that
 * the options land in the returned `cl`.
 */
#include "IntroVideoCommandLine.hpp"

namespace introvideo {

app::ProgramCommandLine IntroVideoCommandLine::parser(IntroVideoCommandLine& into)
{
    app::ProgramCommandLine cl("intro-video", "Draws the intro clip a source describes and encodes it with ffmpeg, "
                                              "its cue points as chapters.");
    auto& a = cl.app();
    a.add_option("--source", into.source, "The clip's source (JSON)")->type_name("FILE")->required();
    a.add_option("--out", into.out, "The content folder to write the clip into")->type_name("FOLDER")->required();
    a.add_option("--work", into.work, "The folder for the frames (emptied first)")->type_name("FOLDER")->required();
    return cl;
}

} // namespace introvideo
