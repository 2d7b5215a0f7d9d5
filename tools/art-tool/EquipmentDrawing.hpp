#pragma once
#include <cairo.h>
#include <string>

#include <nlohmann/json.hpp>

namespace arttool {

/// Draws the Bot Lab shop's pictures: "equipmentIcon" (one piece of equipment on a round
/// backdrop: "part" visor, cap, helm, crown, jaw, antenna, plate, hull, core, badge, fist,
/// glove, arm, piston, bucket, blade, cannon, torch or whip, in "color" with "accent"),
/// "statDelta" (a stat's badge in "color" with its white "glyph" and a green up or red down
/// arrow, "up" true or false), "shopPip" (a white durability pip, tinted by the game), "shopLock"
/// (the locked tile's padlock) and "shopGlow" (a soft "color" glow). False for any other drawing.
bool drawEquipmentSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height);

} // namespace arttool
