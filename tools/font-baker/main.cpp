// Bakes bitmap fonts from a TTF file with FreeType: for each pixel size, one page image and
// one XML font description, named <stem>_<size>.png and <stem>_<size>.fnt in the output folder.
//
//     font-baker --ttf DejaVuSans.ttf --face "DejaVu Sans" --sizes 16,32 --chars ascii
//                --stem dejavu_sans --out build/content/fonts
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FontBaker.hpp"
#include "FontBakerCommandLine.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Utf8.hpp"

namespace {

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

int run(const tools::FontBakerCommandLine& cl)
{
    std::filesystem::create_directories(cl.out);
    for (const int size : cl.sizes) {
        const std::string name = cl.stem + "_" + std::to_string(size);
        const tools::BakedFont baked = tools::bakeFont(cl.ttf, cl.face, size, characterSet(cl.chars), name + ".png");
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
