#pragma once
#include <cairo.h>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace arttool {

/// The game's palette by role name ("ink", "night", "steel", "light", "physical", "fire",
/// "water", "nature", "defense", "energy", "fusion", "coin", "premium", "danger"), or a colour
/// written "#RRGGBB". Throws std::runtime_error "unknown colour: " and the text for another.
std::uint32_t paletteColor(const std::string& name);

/// Draws one sprite of an art source into `cr`, over an area of width × height pixels at the
/// origin, as its "draw" member says: "button" (with "color" and "state" up, hover, down or
/// disabled), "panel", "barCapLeft", "barFill", "barCapRight" (with "layer" fill or back),
/// "tile" (with "color", "glyph", "on" and "shape"), "glyph", the white particle shapes "dot",
/// "spark" and "ring", "robotHead", the game's mark (its icon), the robots' pictures
/// (RobotDrawing.hpp), the battle HUD's drawings (HudDrawing.hpp) and the battle's big pictures
/// (BattleFxDrawing.hpp) and the store's (StoreDrawing.hpp) and the Bot Lab's (BotLabDrawing.hpp). Throws std::runtime_error "unknown drawing: " and the name for another.
void drawSprite(cairo_t* cr, const nlohmann::json& sprite, int width, int height);
/// The path of a tile glyph ("flame", "drop", "thumb", "star4", ...) in a unit box (-1..1), for
/// the caller to scale and fill.
void glyphPath(cairo_t* cr, const std::string& glyph);

} // namespace arttool
