/*
 * Paints the store's pictures with cairo from a JSON record and a size in pixels. drawStoreSprite
 * picks a painter by kind, and each painter lays its shapes from back to front: shadow if it has
 * one, gradient body, ink outline, highlight. A body is stroked right after the gradient call with
 * no new path, so the painters rely on gradient leaving the current path in place. Paths that
 * carry the ink outline are inset, because cairo centres a stroke on its path and half the line
 * would otherwise be cut off at the picture's edge.
 */
#include "StoreDrawing.hpp"

#include <algorithm>
#include <cmath>

#include "ArtDrawing.hpp"
#include "CairoPaint.hpp"
#include "SpriteValues.hpp"

namespace arttool {

namespace {

Rgb grey(Rgb c)
{
    // The weights add up to 1, so white stays 1 and a grey keeps its value, while pure red {1, 0,
    // 0} becomes 0.3.
    const double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return {l, l, l};
}

// An entry's card: a steel-blue body with the ink outline, a light inner rim and one highlight;
// the selected card glows with an energy rim, the disabled one is grey and faded.
void drawCard(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const std::string state = text(sprite, "state", "up");
    // A state other than these two draws as "up"; a misspelt one is not reported.
    const bool down = state == "down", disabled = state == "disabled";
    Rgb body = shade(rgb("steel"), down ? 0.12 : 0.0);
    if (disabled)
        body = grey(body);
    const double radius = 18, shadow = 4;
    // The card is built in a group so that the fade at the end applies once to the finished
    // picture. Fading shape by shape would let the shadow show through the body. The group must be
    // popped on every way out.
    cairo_push_group(cr);
    roundedRect(cr, LINE / 2, LINE / 2 + shadow, w - LINE, h - LINE - shadow, radius);
    setColor(cr, rgb("ink"), 0.5);
    cairo_fill(cr);
    // The body stops 4 pixels short to leave room for the shadow: at h 100 its path runs from 1.5
    // to 94.5, and the shadow's from 5.5 to 98.5.
    roundedRect(cr, LINE / 2, LINE / 2, w - LINE, h - LINE - shadow, radius);
    gradient(cr, body, 0, h, 0.16);
    setColor(cr, rgb("ink"));
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    roundedRect(cr, LINE + 2, LINE + 2, w - 2 * LINE - 4, h - 2 * LINE - 4 - shadow, radius - 4);
    if (down)
        setColor(cr, rgb("energy"));
    else
        setColor(cr, rgb("light"), 0.35);
    // The rim's path lies 5 pixels in, so a width of 4 covers pixels 3 to 7 and just meets the 3
    // pixel outline without covering it.
    cairo_set_line_width(cr, down ? 4 : 2);
    cairo_stroke(cr);
    roundedRect(cr, LINE + 6, LINE + 5, w - 2 * LINE - 12, (h - shadow) * 0.3, radius * 0.6);
    setColor(cr, {1, 1, 1}, 0.14);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, disabled ? 0.6 : 1.0);
}

// The savings badge: a twelve-point starburst with the ink outline and a highlight.
void drawBurst(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb c = rgb(text(sprite, "color", "danger"));
    // At 64 by 64 the tips reach 29 pixels from the centre and the notches 23.2.
    const double cx = w / 2.0, cy = h / 2.0, outer = std::min(w, h) / 2.0 - LINE, inner = outer * 0.8;
    const int points = 12;
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Cairo's y axis points down, so -kPi / 2 puts the first tip straight up. The 24 corners
        // follow 15 degrees apart, tips at even i and notches at odd i.
        const double a = -kPi / 2 + i * kPi / points;
        const double r = i % 2 == 0 ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    gradient(cr, c, cy - outer, cy + outer, 0.2);
    setColor(cr, rgb("ink"));
    cairo_set_line_width(cr, LINE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The stroke above has emptied the path, so no line joins the star to this arc. The angles
    // pass through 1.5 pi, which makes it an arch over the upper half.
    cairo_arc(cr, cx, cy - inner * 0.35, inner * 0.55, kPi * 1.1, kPi * 1.9);
    setColor(cr, {1, 1, 1}, 0.3);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// A tab: a pill with the ink outline, steel when closed and the premium blue when open, open
// tabs a little taller with no shadow so that they read as pressed in.
void drawTab(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const bool down = text(sprite, "state", "up") == "down";
    // The record's "color" counts for the open tab alone; a closed one is steel whatever it says.
    const Rgb c = down ? rgb(text(sprite, "color", "water")) : shade(rgb("steel"), -0.1);
    const double shadow = 4, radius = (h - shadow) / 2.0;
    // The open pill has the same height but sits 2 pixels lower: at h 44 its path runs from 3.5 to
    // 40.5 instead of 1.5 to 38.5.
    const double top = down ? 2 + LINE / 2 : LINE / 2;
    if (!down) {
        roundedRect(cr, LINE / 2, LINE / 2 + shadow, w - LINE, h - LINE - shadow, radius);
        setColor(cr, rgb("ink"), 0.55);
        cairo_fill(cr);
    }
    roundedRect(cr, LINE / 2, top, w - LINE, h - LINE - shadow, radius);
    gradient(cr, c, top, h - shadow, 0.18);
    setColor(cr, rgb("ink"));
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    roundedRect(cr, LINE + 8, top + LINE + 1, w - 2 * LINE - 16, (h - shadow) * 0.3, radius * 0.5);
    setColor(cr, {1, 1, 1}, down ? 0.32 : 0.18);
    cairo_fill(cr);
}

// Every corner is a multiple of s from the centre, so a gem scales as a whole: s wide and 0.95 s
// tall. The line widths stay fixed, and the outline adds half of LINE outside that box.
void gem(cairo_t* cr, double cx, double cy, double s)
{
    const Rgb c = rgb("premium");
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.5, cy - s * 0.18);
    cairo_line_to(cr, cx - s * 0.25, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.25, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.5, cy - s * 0.18);
    cairo_line_to(cr, cx, cy + s * 0.5);
    cairo_close_path(cr);
    gradient(cr, c, cy - s * 0.45, cy + s * 0.5, 0.25);
    setColor(cr, rgb("ink"));
    cairo_set_line_width(cr, LINE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The facets: the table's edge and two cuts to the point.
    cairo_move_to(cr, cx - s * 0.5, cy - s * 0.18);
    cairo_line_to(cr, cx + s * 0.5, cy - s * 0.18);
    cairo_move_to(cr, cx - s * 0.12, cy - s * 0.18);
    cairo_line_to(cr, cx, cy + s * 0.5);
    cairo_line_to(cr, cx + s * 0.12, cy - s * 0.18);
    setColor(cr, rgb("ink"), 0.55);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.3);
    cairo_line_to(cr, cx - s * 0.12, cy - s * 0.38);
    setColor(cr, {1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Qbits as cut gems, one to three of them in a heap.
void drawGems(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const int count = sprite.contains("count") ? sprite.at("count").get<int>() : 1;
    const double s = std::min(w, h);
    // A count of zero or less still draws one gem, and anything above two draws three.
    if (count <= 1) {
        gem(cr, w / 2.0, h / 2.0, s * 0.8);
    } else if (count == 2) {
        gem(cr, w * 0.36, h * 0.56, s * 0.6);
        gem(cr, w * 0.64, h * 0.44, s * 0.6);
    } else {
        // The upper gem comes last because it overlaps the inner corners of both lower ones.
        gem(cr, w * 0.28, h * 0.62, s * 0.5);
        gem(cr, w * 0.72, h * 0.62, s * 0.5);
        gem(cr, w * 0.5, h * 0.36, s * 0.56);
    }
}

} // namespace

// An unknown kind returns false before anything is painted, so the caller can offer the same
// canvas to another painter.
bool drawStoreSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height)
{
    if (kind == "storeCard")
        drawCard(cr, sprite, width, height);
    else if (kind == "saleBurst")
        drawBurst(cr, sprite, width, height);
    else if (kind == "storeTab")
        drawTab(cr, sprite, width, height);
    else if (kind == "gemStack")
        drawGems(cr, sprite, width, height);
    else
        return false;
    return true;
}

} // namespace arttool
