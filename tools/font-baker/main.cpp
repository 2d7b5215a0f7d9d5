// Bakes bitmap fonts from a TTF file with FreeType: for each pixel size, one page image and
// one XML font description, named <stem>_<size>.png and <stem>_<size>.fnt in the output folder.
//
//     font-baker --ttf DejaVuSans.ttf --face "DejaVu Sans" --sizes 16,32 --chars ascii
//                --stem dejavu_sans --out build/content/fonts
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "FontBaker.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Utf8.hpp"

namespace {

const char* USAGE = "usage: font-baker --ttf FILE --face NAME --sizes N[,N...] --chars ascii|latin1|TEXT "
                    "--stem STEM --out FOLDER\n";

std::u32string characterSet(const std::string& name)
{
    std::u32string set;
    if (name == "ascii" || name == "latin1") {
        for (char32_t c = 0x20; c < 0x7F; ++c)
            set += c;
        if (name == "latin1")
            for (char32_t c = 0xA0; c <= 0xFF; ++c)
                set += c;
        return set;
    }
    return platform::display::Utf8::decode(name);
}

} // namespace

int main(int argc, char** argv)
{
    std::string ttf, face, sizes, chars = "ascii", stem, out;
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
        std::stringstream list(sizes);
        std::string item;
        while (std::getline(list, item, ',')) {
            const int size = std::stoi(item);
            if (size < 1 || size > 512)
                throw std::runtime_error("Invalid pixel size [" + item + "]");
            const std::string name = stem + "_" + std::to_string(size);
            const tools::BakedFont baked = tools::bakeFont(ttf, face, size, characterSet(chars), name + ".png");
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
