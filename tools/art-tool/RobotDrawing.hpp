#pragma once
#include <cairo.h>
#include <string>

#include <nlohmann/json.hpp>

namespace arttool {

/// Draws the robots' pictures: "robotPart" (with "part" head, body, arm, fist or weapon, the
/// type's "style", its accent "color" and "back" for the far limb), "orb" (an element's energy
/// ball, "color"), "robotShadow", and the shield frames "shield" (with "style" basic, physical
/// or elemental, "stage" open, loop, hit or reflect, and the frame's time "t"). False for any
/// other drawing.
bool drawRobotSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height);

} // namespace arttool
