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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <nlohmann/json.hpp>
#include <vector>

#include "FontBaker.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Utf8.hpp"

namespace {

const char* USAGE = "usage: font-baker --ttf FILE --face NAME --sizes N[,N...] --chars ascii|latin1|text|CHARS "
                    "[--texts JSONFILE ...] [--outline PIXELS] --stem STEM --out FOLDER\n";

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

} // namespace

int main(int argc, char** argv)
{
    std::string ttf, face, sizes, chars = "ascii", stem, out;
    std::vector<std::string> texts;
    std::string outline = "0";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--ttf")
            ttf = value;
        else if (key == "--face")
            face = value;
        else if (key == "--sizes")
            sizes = value;
        else if (key == "--chars")
            chars = value;
        else if (key == "--stem")
            stem = value;
        else if (key == "--out")
            out = value;
        else if (key == "--texts")
            texts.push_back(value);
        else if (key == "--outline")
            outline = value;
        else {
            std::cerr << "font-baker: unknown option " << key << "\n" << USAGE;
            return 2;
        }
    }
    if (ttf.empty() || face.empty() || sizes.empty() || stem.empty() || out.empty() || argc % 2 == 0) {
        std::cerr << USAGE;
        return 2;
    }
    try {
        std::filesystem::create_directories(out);
        std::u32string characters = characterSet(chars);
        for (const auto& file : texts) {
            std::ifstream in(file);
            if (!in)
                throw std::runtime_error("Cannot read " + file);
            addTexts(nlohmann::json::parse(in), characters);
        }
        std::stringstream list(sizes);
        std::string item;
        while (std::getline(list, item, ',')) {
            const int size = std::stoi(item);
            if (size < 1 || size > 512)
                throw std::runtime_error("Invalid pixel size [" + item + "]");
            const std::string name = stem + "_" + std::to_string(size);
            std::string sizedFace = face;
            if (const auto at = sizedFace.find("{size}"); at != std::string::npos)
                sizedFace.replace(at, 6, std::to_string(size));
            const tools::BakedFont baked =
                tools::bakeFont(ttf, sizedFace, size, characters, name + ".png", std::stoi(outline));
            platform::display::PngCodec::writeFile(baked.page, out + "/" + name + ".png");
            std::ofstream fnt(out + "/" + name + ".fnt", std::ios::binary);
            fnt << baked.xml;
            if (!fnt)
                throw std::runtime_error("Cannot write " + out + "/" + name + ".fnt");
        }
    } catch (const std::exception& error) {
        std::cerr << "font-baker: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
