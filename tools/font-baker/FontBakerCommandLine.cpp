/*
 * Describes the font baker's flags to CLI11 and stores what they say in a FontBakerCommandLine.
 * Most flags are bound straight to a member; --sizes and --outline go through the two converters
 * here, which check the whole text before anything is stored. A converter refuses a value by
 * throwing CLI::ValidationError with the offending text in the message.
 */
#include "FontBakerCommandLine.hpp"

#include <algorithm>
#include <charconv>

namespace tools {

namespace {

/// The pixel sizes of a text such as "16,32": whole numbers from 1 to the largest, no signs
/// or spaces.
std::vector<int> pixelSizes(const std::string& text)
{
    std::vector<int> sizes;
    std::size_t start = 0;
    while (true) {
        // Without another comma find gives npos, which min turns into the end of the text, so the
        // last piece needs no special case.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const char* first = text.data() + start;
        const char* last = text.data() + comma;
        int size = 0;
        const auto [stop, error] = std::from_chars(first, last, size);
        // An empty piece fails, so "16,,32" and "16," are refused. The test on stop catches
        // leftovers as in "16px", the error code catches numbers too large for an int, and "-5"
        // parses but is below 1.
        if (first == last || error != std::errc() || stop != last || size < 1 ||
            size > FontBakerCommandLine::MAX_PIXEL_SIZE)
            throw CLI::ValidationError("--sizes needs pixel sizes from 1 to " +
                                       std::to_string(FontBakerCommandLine::MAX_PIXEL_SIZE) +
                                       " separated by commas, not \"" + text + "\"");
        // Order and repeats are kept as given.
        sizes.push_back(size);
        if (comma == text.size())
            return sizes;
        start = comma + 1;
    }
}

// Reads the text as one number that must use up every character: "0" and "16" pass, while "17",
// "-1", "2.5" and an empty text are refused.
int outlineWidth(const std::string& text)
{
    int width = -1;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, width);
    if (text.empty() || error != std::errc() || stop != end || width < 0 || width > FontBakerCommandLine::MAX_OUTLINE)
        throw CLI::ValidationError("--outline needs a whole number of pixels from 0 to " +
                                   std::to_string(FontBakerCommandLine::MAX_OUTLINE) + ", not \"" + text + "\"");
    return width;
}

} // namespace

// The two callbacks run during parsing, after this function has returned, and write through the
// reference they hold to `into`.
app::ProgramCommandLine FontBakerCommandLine::parser(FontBakerCommandLine& into)
{
    app::ProgramCommandLine cl("font-baker", "Bakes bitmap fonts from a TTF file: for each pixel size, a page "
                                             "STEM_SIZE.png and a font description STEM_SIZE.fnt.");
    auto& a = cl.app();
    a.add_option("--ttf", into.ttf, "The TrueType font file")->type_name("FILE")->required();
    a.add_option("--face", into.face, "The face name the descriptions carry; {size} in it becomes the pixel size")
        ->type_name("NAME")
        ->required();
    a.add_option_function<std::string>(
         "--sizes", [&into](const std::string& text) { into.sizes = pixelSizes(text); },
         "The pixel sizes, separated by commas")
        ->type_name("N[,N...]")
        ->required();
    a.add_option("--chars", into.chars,
                 "The characters: ascii (the default), latin1, text (Latin-1 with typographic punctuation), or the "
                 "characters themselves")
        ->type_name("ascii|latin1|text|CHARS");
    // Each --texts takes exactly one file and the repeats are gathered in order. A vector option
    // would otherwise go on to take the words that follow it as more files.
    a.add_option("--texts", into.texts,
                 "Also bake every character of every text in this JSON file; may be given "
                 "several times")
        ->type_name("JSONFILE")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // The callback runs only when the flag is given, so without it the member keeps its 0.
    a.add_option_function<std::string>(
         "--outline", [&into](const std::string& text) { into.outline = outlineWidth(text); },
         "Draw each glyph white inside an ink outline this many pixels wide (default 0: none)")
        ->type_name("PIXELS");
    a.add_option("--stem", into.stem, "The start of the file names")->type_name("STEM")->required();
    a.add_option("--out", into.out, "The folder to write into")->type_name("FOLDER")->required();
    return cl;
}

} // namespace tools
