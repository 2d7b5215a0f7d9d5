/*
 * Binds the three flags to string fields the caller owns, so that parsing writes straight into
 * them; the source and the output folder are required, and leaving out the sheet keeps its field
 * unchanged.
 */
#include "ArtToolCommandLine.hpp"

namespace arttool {

app::ProgramCommandLine ArtToolCommandLine::parser(ArtToolCommandLine& into)
{
    app::ProgramCommandLine cl("art-tool", "Draws the sprites of an art source into an atlas page with its description, "
                                           "or into one PNG per sprite.");
    auto& a = cl.app();
    a.add_option("--source", into.source, "The art source (JSON)")->type_name("FILE")->required();
    a.add_option("--out", into.out, "The content folder to write into")->type_name("DIR")->required();
    a.add_option("--sheet", into.sheet, "Also write a contact sheet of the sprites to PNG")->type_name("PNG");
    return cl;
}

} // namespace arttool
