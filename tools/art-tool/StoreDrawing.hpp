#pragma once
#include <cairo.h>
#include <string>

#include <nlohmann/json.hpp>

namespace arttool {

/// Draws the store's pictures: "storeCard" (an entry's card, "state" up, down for the selected
/// one, or disabled), "saleBurst" (the savings badge, a starburst in "color"), "storeTab" (a
/// tab's pill, "state" up or down for the open tab) and "gemStack" (a heap of qbits gems, "count"
/// of them). False for any other drawing.
bool drawStoreSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height);

} // namespace arttool
