#pragma once
#include <cairo.h>
#include <string>

#include <nlohmann/json.hpp>

namespace arttool {

/// Draws the world map's pictures: "mapTerrain" (a region's ground as a place, "region" one of
/// "junkyard", "works", "yard" or "frost", its props kept off the road cells of "avoid", a path
/// grid of "tile"-sized cells starting at "offset"), "mapRoad" (a road piece of a cell leaving by
/// the "sides" l, r, u, d, "state" active or inactive), "mapNode" (a node badge, "style" mission,
/// boss, gate or portal, "state" up, down or locked), "mapKey" (a key, "lit" or dark),
/// "mapKeyPlate" (the pill behind a locked mission's key price), "mapRobot" (the robot's marker),
/// "mapGlow" (a soft glow of "color"), "mapPanel" (a dark see-through panel with a light rim),
/// "mapBanner" (the world's name plate) and "mapIconButton" (a round button, "glyph" home, lab or
/// gear, "state" up or down). False for any other drawing.
bool drawMapSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height);

} // namespace arttool
