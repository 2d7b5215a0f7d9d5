#pragma once
// The layout files of the built content folder filed in the static-data store as the loading
// screen files them, the sprites of the menu and board atlases under their atlas sprite names,
// and the game's string table, for tests that build the game's layouts.
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/Rectangle.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/utils/Localization.hpp"

namespace content::testing {

/// The layout files the loading screen loads, in its order.
inline const std::vector<std::string> LAYOUT_FILES = {
    "layouts/screen/gameScreen.json",         "layouts/screen/homeScreen.json",
    "layouts/screen/botLabScreen.json",       "layouts/screen/missionSummaryScreen.json",
    "layouts/screen/settingsScreen.json",     "layouts/screen/pauseScreen.json",
    "layouts/screen/storeScreen.json",        "layouts/screen/genericDialogs.json",
    "layouts/screen/needMoreDialog.json",     "layouts/screen/widgets.json",
    "layouts/screen/botSelectionScreen.json", "layouts/screen/worldMapScreen.json",
    "layouts/screen/battleEffects.json",      "layouts/screen/playerInfoWidget.json",
    "layouts/screen/botLabStoreInfoScreen.json",
    "layouts/worlds/base_world_layout.json",  "layouts/worlds/base_world_paths.json",
    "layouts/worlds/base_world_nodes.json"};

/// The atlases the layouts take their sprites from.
inline const std::vector<std::string> ATLASES = {
    "textures/shared/main_menu", "textures/shared/board_FX", "textures/shared/dialog_graphics",
    "textures/shared/battle_fx", "textures/shared/hud",      "textures/shared/world_map",
    "textures/shared/menu_scene", "textures/shared/store",
    "textures/shared/bot_equipment"};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string builtContent(const std::string& relative)
{
    return std::string(RIVETFALL_CONTENT_DIR) + "/" + relative;
}

/// Files every layout file; returns the layout names in file and member order.
inline std::vector<std::string> fileLayouts()
{
    std::vector<std::string> names;
    for (const auto& file : LAYOUT_FILES)
        for (auto& name : tindrel::data::DataFile::add(
                 builtContent(file), tindrel::data::parser::StaticDataJSONParser::parserClass(),
                 {{"", tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>()}}))
            names.push_back(std::move(name));
    return names;
}

/// Hands each sprite of the atlases, under "<atlas>.atf:<sprite>", to `add`; `page` makes the
/// texture of an atlas image from its PNG path and size.
inline void addAtlasSprites(
    const std::function<std::shared_ptr<platform::display::Texture>(const std::string& png)>& page,
    const std::function<void(const std::string& name, std::shared_ptr<platform::display::Texture>)>& add)
{
    for (const auto& stem : ATLASES) {
        platform::display::TextureAtlas atlas(page(builtContent(stem + ".png")), readFile(builtContent(stem + ".xml")));
        for (const auto& sprite : atlas.getNames())
            add(stem + ".atf:" + sprite, atlas.getTexture(sprite));
    }
}

/// The game's string table, read from its readable source.
inline void useTheGameStrings()
{
    const auto file = platform::runtime::Value::parse(readFile(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/data/en-us.json"));
    tindrel::utils::Localization::setDictionary(
        std::make_shared<tindrel::data::LocalizationData>("localizationDatabase", file.get("localizationDatabase")));
}

} // namespace content::testing
