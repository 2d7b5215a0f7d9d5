// Bakes bitmap fonts from a TTF file with FreeType: for each pixel size, one page image and
// one XML font description, named <stem>_<size>.png and <stem>_<size>.fnt in the output folder.
//
//     font-baker --ttf DejaVuSans.ttf --face "DejaVu Sans {size}" --sizes 16,32 --chars text
//                [--texts content/data/en-us.json ...] [--outline 2] --stem dejavu_sans
//                --out build/content/fonts
//
// "{size}" in the face becomes each bake's pixel size. The characters are "ascii", "latin1",
// "text" (Latin-1 with the typographic punctuation of U+2010 to U+2027 and U+2122) or the given
// characters themselves, together with every character of every text in the JSON files given
// with --texts. A character the TTF file lacks is left out.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FontBaker.hpp"
#include "FontBakerCommandLine.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Utf8.hpp"

namespace {

std::u32string characterSet(const std::string& name)
{
    std::u32string set;
    if (name == "ascii" || name == "latin1" || name == "text") {
        for (char32_t c = 0x20; c < 0x7F; ++c)
            set += c;
        if (name != "ascii")
            for (char32_t c = 0xA0; c <= 0xFF; ++c)
                set += c;
        if (name == "text") {
            for (char32_t c = 0x2010; c <= 0x2027; ++c)
                set += c;
            set += U'\u2122';
        }
        return set;
    }
    return platform::display::Utf8::decode(name);
}

void addTexts(const nlohmann::json& value, std::u32string& set)
{
    if (value.is_string()) {
        for (const char32_t c : platform::display::Utf8::decode(value.get<std::string>()))
            if (c >= 0x20)
                set += c;
    } else if (value.is_structured()) {
        for (const auto& child : value)
            addTexts(child, set);
    }
}

int run(const tools::FontBakerCommandLine& cl)
{
    std::filesystem::create_directories(cl.out);
    std::u32string characters = characterSet(cl.chars);
    for (const auto& file : cl.texts) {
        std::ifstream in(file);
        if (!in)
            throw std::runtime_error("Cannot read " + file);
        addTexts(nlohmann::json::parse(in), characters);
    }
    for (const int size : cl.sizes) {
        const std::string name = cl.stem + "_" + std::to_string(size);
        std::string sizedFace = cl.face;
        if (const auto at = sizedFace.find("{size}"); at != std::string::npos)
            sizedFace.replace(at, 6, std::to_string(size));
        const tools::BakedFont baked = tools::bakeFont(cl.ttf, sizedFace, size, characters, name + ".png", cl.outline);
        platform::display::PngCodec::writeFile(baked.page, cl.out + "/" + name + ".png");
        std::ofstream fnt(cl.out + "/" + name + ".fnt", std::ios::binary);
        fnt << baked.xml;
        if (!fnt)
            throw std::runtime_error("Cannot write " + cl.out + "/" + name + ".fnt");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    tools::FontBakerCommandLine cl;
    return tools::FontBakerCommandLine::parser(cl).run(argc, argv, [&cl] { return run(cl); });
}
