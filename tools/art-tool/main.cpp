// The art tool: draws the sprites an art source lists and writes them as an atlas page (PNG)
// with its "TextureAtlas" description, or as one PNG per sprite, and optionally a contact sheet.
//
//   art-tool --source content/art/main_menu.json --out build/content [--sheet main_menu_sheet.png]
//
// An atlas source names "atlas" (the path of the page without extension, under --out); an
// image source names "images" (a folder under --out) and gets one file per sprite.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "ArtToolCommandLine.hpp"
#include "AtlasBuilder.hpp"

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

int run(const arttool::ArtToolCommandLine& cl)
{
    const std::string& source = cl.source;
    const std::string& out = cl.out;
    const std::string& sheet = cl.sheet;
    std::ifstream in(source);
    if (!in)
        throw std::runtime_error("cannot read " + source);
    const nlohmann::json description = nlohmann::json::parse(in);

    if (description.contains("images")) {
        const fs::path folder = fs::path(out) / description.at("images").get<std::string>();
        fs::create_directories(folder);
        for (const auto& [name, picture] : arttool::AtlasBuilder::drawEach(description))
            arttool::AtlasBuilder::writePng(picture, (folder / (name + ".png")).string());
        if (!sheet.empty())
            arttool::AtlasBuilder::writePng(arttool::AtlasBuilder(description).contactSheet(
                                                description.at("images").get<std::string>()),
                                            sheet);
        return 0;
    }
    const std::string stem = description.at("atlas").get<std::string>();
    const fs::path page = fs::path(out) / (stem + ".png");
    fs::create_directories(page.parent_path());
    const arttool::AtlasBuilder atlas(description);
    arttool::AtlasBuilder::writePng(atlas.page(), page.string());
    writeText(fs::path(out) / (stem + ".xml"), atlas.xml(page.filename().string()));
    if (!sheet.empty())
        arttool::AtlasBuilder::writePng(atlas.contactSheet(stem), sheet);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    arttool::ArtToolCommandLine cl;
    return arttool::ArtToolCommandLine::parser(cl).run(argc, argv, [&cl] { return run(cl); });
}
