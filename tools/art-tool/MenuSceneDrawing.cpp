/*
 * Paints three pictures straight onto a Cairo context, back to front, so later shapes hide parts
 * of earlier ones. The entry function at the bottom picks a painter by name, and the painters
 * build paths and hand them to small helpers that fill or stroke them. Those helpers use up the
 * current path, so a shape that needs both a fill and an outline is either filled with preserve or
 * traced twice. Ellipses are traced under a scaled matrix that is restored before stroking: the
 * path survives the restore, and the line keeps an even width.
 */
#include "MenuSceneDrawing.hpp"

#include <cstdint>
#include <vector>

#include "ArtDrawing.hpp"
#include "CairoPaint.hpp"
#include "SpriteValues.hpp"

namespace arttool {

namespace {

// Strokes whatever path is current and clears it, so a caller that also wants a fill must do that
// first and preserve the path. The width and round join stay set afterwards.
void outline(cairo_t* cr, Rgb color, double width)
{
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void verticalGradient(cairo_t* cr, double top, double bottom, Rgb from, Rgb to, double alpha = 1)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(p, 0, from.r, from.g, from.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, to.r, to.g, to.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Paints a unit circle under a matrix scaled by rx and ry, which stretches the circle and its
// gradient together. The alpha falls to 0 exactly at the edge, so no rim shows. The path must be
// empty on entry, or the arc would be joined to it and filled too.
void radialGlow(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb color, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, color.r, color.g, color.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, color.r, color.g, color.b, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

/// A repeatable stream of numbers in [0, 1), so that the scene is the same on every build.
class Stream {
  public:
    explicit Stream(std::uint32_t seed) : _state(seed) {}
    double next()
    {
        _state = _state * 1664525u + 1013904223u;
        // The low 8 bits repeat soonest in a generator that wraps at 2^32, so they are dropped.
        // The other 24 are divided by 2^24, which keeps the result below 1; from state 0 the first
        // number is 3960563 / 16777216, about 0.236.
        return (_state >> 8) / static_cast<double>(1u << 24);
    }

  private:
    std::uint32_t _state;
};

/// A gear of `teeth` teeth as one path, its hub cut out.
void gearPath(cairo_t* cr, double cx, double cy, double r, int teeth, double turn)
{
    const double inner = r * 0.84;
    // Four points per tooth at equal angles: inner, outer, outer, inner. With 12 teeth that is 48
    // points, 7.5 degrees apart, and the two outer ones form the flat tip.
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = turn + 2 * kPi * i / (teeth * 4);
        const double radius = (i % 4 == 1 || i % 4 == 2) ? r : inner;
        const double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    // Without a new sub-path a line would join the rim to the hub. The hub runs against the rim's
    // direction, so it stays a hole under either fill rule.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, r * 0.32, 2 * kPi, 0);
    cairo_close_path(cr);
}

// The fill keeps the path so that the outline follows both teeth and hub. The fill rule persists
// on the context, so it is put back to winding, Cairo's default, for later shapes.
void drawGear(cairo_t* cr, double cx, double cy, double r, int teeth, double turn, Rgb body)
{
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    gearPath(cr, cx, cy, r, teeth, turn);
    setColor(cr, body);
    cairo_fill_preserve(cr);
    outline(cr, shade(body, -0.35), LINE);
    cairo_arc(cr, cx, cy, r * 0.6, 0, 2 * kPi);
    setColor(cr, shade(body, 0.08), 0.5);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

/// One workshop of the skyline: a block with a sawtooth roof or a chimney and lit windows.
void drawWorkshop(cairo_t* cr, Stream& random, double x, double ground, double w, double h, Rgb wall, bool sawtooth)
{
    const double top = ground - h;
    cairo_move_to(cr, x, ground);
    cairo_line_to(cr, x, top);
    if (sawtooth) {
        // Aims at teeth about 48 wide, but at least two: w = 200 gives 4 teeth of 50, and w = 90
        // gives 2 of 45.
        const int teeth = std::max(2, static_cast<int>(w / 48));
        const double step = w / teeth;
        for (int i = 0; i < teeth; ++i) {
            cairo_line_to(cr, x + step * i + step * 0.8, top - 26);
            cairo_line_to(cr, x + step * (i + 1), top);
        }
    } else {
        const double cx = x + w * 0.7;
        cairo_line_to(cr, cx - 14, top);
        cairo_line_to(cr, cx - 14, top - h * 0.55);
        cairo_line_to(cr, cx + 14, top - h * 0.55);
        cairo_line_to(cr, cx + 14, top);
        cairo_line_to(cr, x + w, top);
    }
    cairo_line_to(cr, x + w, ground);
    cairo_close_path(cr);
    setColor(cr, wall);
    cairo_fill_preserve(cr);
    outline(cr, shade(wall, -0.3), LINE);
    // Windows: a grid, some of them lit.
    const Rgb lit = rgb("energy");
    for (double wy = top + 22; wy < ground - 30; wy += 34)
        for (double wx = x + 14; wx < x + w - 26; wx += 30) {
            // One number is drawn per window, lit or not, so a change to the grid or to a
            // building's size also shifts the buildings after it.
            const bool on = random.next() < 0.45;
            roundedRect(cr, wx, wy, 14, 18, 3);
            if (on) {
                setColor(cr, lit, 0.85);
                cairo_fill(cr);
                radialGlow(cr, wx + 7, wy + 9, 22, 22, lit, 0.12);
            } else {
                setColor(cr, shade(wall, -0.25));
                cairo_fill(cr);
            }
        }
}

void drawBackdrop(cairo_t* cr, int w, int h)
{
    const double horizon = h * 0.66;
    // The sky at dusk, and its glow above the horizon.
    cairo_rectangle(cr, 0, 0, w, horizon + 4);
    verticalGradient(cr, 0, horizon, shade(rgb("night"), -0.35), shade(rgb("steel"), -0.2));
    radialGlow(cr, w * 0.5, horizon, w * 0.55, h * 0.32, rgb("fire"), 0.22);
    radialGlow(cr, w * 0.5, horizon, w * 0.3, h * 0.18, rgb("energy"), 0.16);
    Stream random(20261228u);
    for (int i = 0; i < 70; ++i) {
        const double sx = random.next() * w, sy = random.next() * horizon * 0.6;
        const double size = 1.2 + random.next() * 1.8;
        cairo_arc(cr, sx, sy, size, 0, 2 * kPi);
        setColor(cr, rgb("light"), 0.25 + random.next() * 0.5);
        cairo_fill(cr);
    }
    // Big gears turning behind the town.
    drawGear(cr, w * 0.14, horizon - 120, 150, 12, 0.1, shade(rgb("steel"), -0.45));
    drawGear(cr, w * 0.88, horizon - 150, 190, 14, 0.3, shade(rgb("steel"), -0.5));
    drawGear(cr, w * 0.76, horizon - 40, 90, 9, 0.5, shade(rgb("steel"), -0.4));
    // The skyline of workshops, far then near.
    const Rgb far = shade(rgb("night"), 0.12);
    const Rgb nearer = shade(rgb("night"), 0.05);
    double x = -20;
    while (x < w) {
        const double bw = 90 + random.next() * 110;
        drawWorkshop(cr, random, x, horizon + 2, bw, 90 + random.next() * 120, far, random.next() < 0.5);
        x += bw + 8 + random.next() * 30;
    }
    x = -60;
    while (x < w) {
        const double bw = 140 + random.next() * 120;
        drawWorkshop(cr, random, x, horizon + 4, bw, 50 + random.next() * 70, nearer, random.next() < 0.6);
        x += bw + 40 + random.next() * 120;
    }
    // The floor: plates seen from above, lighter towards the middle.
    cairo_rectangle(cr, 0, horizon, w, h - horizon);
    verticalGradient(cr, horizon, h, shade(rgb("steel"), -0.25), shade(rgb("night"), -0.25));
    cairo_move_to(cr, 0, horizon);
    cairo_line_to(cr, w, horizon);
    outline(cr, ink(), 4);
    const double vanishX = w * 0.5;
    cairo_set_line_width(cr, 3);
    for (int i = -8; i <= 8; ++i) {
        cairo_move_to(cr, vanishX + i * 60, horizon);
        cairo_line_to(cr, vanishX + i * 260, h);
    }
    // The step grows before it is added, so the lines lie 26, 61.1 and about 108.5 below the
    // horizon, wider apart towards the viewer.
    for (double fy = horizon + 26, step = 26; fy < h; step *= 1.35, fy += step) {
        cairo_move_to(cr, 0, fy);
        cairo_line_to(cr, w, fy);
    }
    // The floor lines form one path and are stroked once, so the see-through ink doesn't get
    // darker where they cross.
    setColor(cr, ink(), 0.35);
    cairo_stroke(cr);
    radialGlow(cr, w * 0.5, h * 0.86, w * 0.45, h * 0.2, rgb("light"), 0.08);
    // A vignette that keeps the eye in the middle.
    cairo_rectangle(cr, 0, 0, w, h);
    // Fully clear inside the first radius. For a 1000 by 500 picture the radii are 175 and 750, so
    // a corner, 559 from the middle, gets an alpha of about 0.4 rather than 0.6.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.35, w / 2.0, h / 2.0, w * 0.75);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    const Rgb dark = ink();
    cairo_pattern_add_color_stop_rgba(v, 1, dark.r, dark.g, dark.b, 0.6);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
}

void drawPedestal(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb glow = rgb(sprite.value("color", std::string("premium")));
    const double cx = w / 2.0;
    const double rx = w / 2.0 - 24, ry = h * 0.26;
    const double top = h * 0.36, side = h * 0.2;
    radialGlow(cr, cx, top + side / 2, w / 2.0, h / 2.0, glow, 0.35);
    // The side band, then the top face with its rim.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx, top);
    cairo_line_to(cr, cx - rx, top + side);
    cairo_save(cr);
    cairo_translate(cr, cx, top + side);
    cairo_scale(cr, rx, ry);
    // With y pointing down, going backwards from pi to 0 passes through the bottom, so this is the
    // front half of the ellipse.
    cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
    cairo_restore(cr);
    cairo_line_to(cr, cx + rx, top);
    cairo_close_path(cr);
    cairo_restore(cr);
    verticalGradient(cr, top, top + side + ry, shade(rgb("steel"), -0.2), shade(rgb("night"), -0.2));
    // The gradient fill cleared the path, so the band is traced again, now left open so that no
    // ink runs across its top.
    cairo_save(cr);
    cairo_move_to(cr, cx - rx, top);
    cairo_line_to(cr, cx - rx, top + side);
    cairo_translate(cr, cx, top + side);
    cairo_scale(cr, rx, ry);
    cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
    cairo_restore(cr);
    cairo_line_to(cr, cx + rx, top);
    outline(cr, ink(), LINE);
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    verticalGradient(cr, top - ry, top + ry, shade(rgb("steel"), 0.3), rgb("steel"));
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    outline(cr, ink(), LINE);
    // A lit ring on the top face.
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_scale(cr, rx * 0.78, ry * 0.7);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, glow, 0.9);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void drawSideBubble(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double tail = 34;
    // A fraction of the height: h = 200 with 0.62 gives 124, a tail base from 102 to 132 and a tip
    // at 150. The base must stay between the rounded corners for the outline below to join up.
    const double tailY = h * sprite.value("tailY", 0.62);
    const double x = tail + LINE, y = LINE, bw = w - tail - 2 * LINE, bh = h - 2 * LINE - 4;
    // The shadow under the bubble, then the bubble and its tail as one shape.
    roundedRect(cr, x, y + 5, bw, bh, 26);
    setColor(cr, ink(), 0.35);
    cairo_fill(cr);
    roundedRect(cr, x, y, bw, bh, 26);
    cairo_move_to(cr, x + 2, tailY - 22);
    cairo_line_to(cr, LINE, tailY + 26);
    cairo_line_to(cr, x + 2, tailY + 8);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    verticalGradient(cr, y, y + bh, rgb("light"), shade(rgb("light"), -0.08));
    // The outline follows the joined shape: the tail's base stays open.
    cairo_new_path(cr);
    // Must equal the radius of the filled bubble, or ink and fill would part at the corners.
    const double r = 26;
    // Runs clockwise from the tail's upper base round the four corners to its lower base and tip;
    // closing the path draws the tail's upper edge.
    cairo_move_to(cr, x, tailY - 22);
    cairo_line_to(cr, x, y + r);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_arc(cr, x + bw - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + bw - r, y + bh - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + bh - r, r, kPi / 2, kPi);
    cairo_line_to(cr, x, tailY + 8);
    cairo_line_to(cr, LINE, tailY + 26);
    cairo_close_path(cr);
    outline(cr, ink(), LINE);
    // The highlight along the top.
    roundedRect(cr, x + 14, y + 8, bw - 28, 10, 5);
    setColor(cr, rgb("light"), 0.9);
    cairo_fill(cr);
}

} // namespace

// An unknown kind returns false before anything is drawn. The backdrop takes nothing from
// `sprite`; the other two use defaults for absent keys.
bool drawMenuSceneSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height)
{
    if (kind == "menuBackdrop")
        drawBackdrop(cr, width, height);
    else if (kind == "robotPedestal")
        drawPedestal(cr, sprite, width, height);
    else if (kind == "sideSpeechBubble")
        drawSideBubble(cr, sprite, width, height);
    else
        return false;
    return true;
}

} // namespace arttool
