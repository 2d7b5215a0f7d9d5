#pragma once
#include <cairo.h>
#include <string>

#include <nlohmann/json.hpp>

namespace arttool {

/// Draws the battle screen's HUD pictures: "hudTrough" (a bar's dark pill), "hudFill" (a bar's
/// fill in "color", lighter by "lighten", at "alpha"), "hudBadge" (a round badge in "color" with
/// a white "glyph"), "hudSparkle" (frames of sparkles in "color" along a bar, time "t"),
/// "segmentFill" (a kelvo meter quarter filled to the frame's sixteenth, time "t"), "caption"
/// (a white "text" with an ink outline at "size"), "kelvoFrame", "glow" (a soft "color" glow),
/// "meterFrame" and "meterFrameLocked" (a power-up meter's frame, its slot at "slotX", "slotY",
/// "slotW", "slotH"), "slotFill" (a power-up meter's fill in "color" at "alpha"), "readyRing",
/// "key" ("earned" or empty), "ringRect" (an outline of a plate), "roundButton" (with "state" and
/// the "pause" bars), "speechBubble" and "hourglass". False for any other drawing.
bool drawHudSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height);

} // namespace arttool
