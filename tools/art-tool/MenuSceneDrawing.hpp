#pragma once
#include <cairo.h>
#include <string>

#include <nlohmann/json.hpp>

namespace arttool {

/// Draws the menu screens' scene pictures: "menuBackdrop" (the robot works at dusk: a sky over
/// a skyline of workshops with lit windows, big gears and a floor of plates, for the whole
/// stage), "robotPedestal" (the round platform a robot stands on, with a glow in "color") and
/// "sideSpeechBubble" (a light bubble whose tail points left, at "tailY" of its height). False
/// for any other drawing.
bool drawMenuSceneSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height);

} // namespace arttool
