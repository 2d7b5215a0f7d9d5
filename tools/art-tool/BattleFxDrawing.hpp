#pragma once
#include <cairo.h>
#include <string>

#include <nlohmann/json.hpp>

namespace arttool {

/// Draws the battle's big pictures: "word" (a countdown number or word in bold type, "text",
/// filled from "color" at the top to "colorBottom", with an ink outline, a pale rim, a drop
/// shadow and a gloss, fitted into the box; "slant" leans it, "condense" narrows it), and the
/// pictures of the full-screen effects, drawn small to be stretched over the screen: "vignette"
/// (clear in the middle, "color" towards the edges up to "alpha", from the fraction "inner" of
/// the way out; "rim" adds a brighter band of "rimColor" along the edge; "streaks" rays that
/// reach in from the edge), "glow" (a soft light of "color" in the middle fading out at
/// "reach"), "burst" (a flash: a white core and "rays" rays of "color" and "color2"),
/// "ribbon" (a banner with folded ends in "color"), "starburst" (a jagged star of "points"
/// points in "color" with a rim of "rimColor") and "pill" (a rounded badge in "color"). False
/// for any other drawing.
bool drawBattleFxSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height);

} // namespace arttool
