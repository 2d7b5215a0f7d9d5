#pragma once
#include <cairo.h>
#include <string>

#include <nlohmann/json.hpp>

namespace arttool {

/// Draws the Bot Lab's pictures: "slotFrame" (an attach-point slot, "state" up or down for the
/// selected one, "empty" true for a point with nothing of its own), "partGlyph" (the trigger
/// picture of an attach point: "part" head, arm, fist, body or weapon, "mirror" true for the
/// left-hand one, white to be tinted), "padlock", "wrench", "newBadge" (the round "fill me"
/// badge), "arrowButton" ("direction" left or right, "state" up or down), "pip" (a white
/// durability pip to be tinted), "glowFrame" (a soft energy glow around a card, for nine-slicing),
/// "tag" (a flat pill in "color"), "iconWell" (the dark inset behind an item picture) and "clear" (nothing: the
/// stand-in that sizes a picture slot). False
/// for any other drawing.
bool drawBotLabSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height);

} // namespace arttool
