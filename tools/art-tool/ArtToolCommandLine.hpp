#pragma once
#include <string>

#include "app/ProgramCommandLine.hpp"

namespace arttool {

/// The art tool's flags.
struct ArtToolCommandLine {
    /// The art source: a JSON file that lists the sprites and names the atlas or image folder.
    std::string source;
    /// The content folder the atlas page and its description, or the images, are written under.
    std::string out;
    /// Where to write a contact sheet of the sprites (none when empty).
    std::string sheet;

    /// The parser that fills `into`, which must outlive it.
    static app::ProgramCommandLine parser(ArtToolCommandLine& into);
};

} // namespace arttool
