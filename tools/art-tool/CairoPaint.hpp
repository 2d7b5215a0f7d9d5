#pragma once
// The colour and path helpers every drawing of the art tool shares.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace arttool {

inline constexpr double kPi = std::numbers::pi;

/// A colour with channels from 0 to 1.
struct Rgb {
    double r, g, b;
};

inline Rgb rgbOf(std::uint32_t argb)
{
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0};
}

/// Towards white (amount > 0) or black (amount < 0).
inline Rgb shade(Rgb c, double amount)
{
    const double t = std::abs(amount), to = amount > 0 ? 1.0 : 0.0;
    return {c.r + (to - c.r) * t, c.g + (to - c.g) * t, c.b + (to - c.b) * t};
}

inline void setColor(cairo_t* cr, Rgb c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

/// A rectangle with corners of radius r (at most half its sides) as a new sub-path.
inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

/// Fills the current path from a lighter top to a darker bottom of the colour and keeps it.
inline void gradient(cairo_t* cr, Rgb c, double y0, double y1, double spread, double alpha = 1)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    const Rgb top = shade(c, spread), bottom = shade(c, -spread);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

} // namespace arttool
