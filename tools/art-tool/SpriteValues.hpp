#pragma once
// What every drawing reads of a sprite's record and of the palette.
#include <string>

#include <nlohmann/json.hpp>

#include "ArtDrawing.hpp"
#include "CairoPaint.hpp"

namespace arttool {

/// The width of the dark outline around the drawings' shapes, in pixels.
inline constexpr double LINE = 3;

/// A colour of the palette (or "#RRGGBB") as cairo components.
inline Rgb rgb(const std::string& name)
{
    return rgbOf(paletteColor(name));
}

/// The outline colour.
inline Rgb ink()
{
    return rgb("ink");
}

/// The sprite's text member, or the fallback without one.
inline std::string text(const nlohmann::json& sprite, const char* key, const char* fallback)
{
    return sprite.contains(key) ? sprite.at(key).get<std::string>() : fallback;
}

/// The sprite's number member, or the fallback without one.
inline double number(const nlohmann::json& sprite, const char* key, double fallback)
{
    return sprite.contains(key) ? sprite.at(key).get<double>() : fallback;
}

} // namespace arttool
