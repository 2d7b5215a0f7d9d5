/*
 * Builds robot parts, weapons, orbs, shadows and shields from simple shapes, painted back to front
 * on a Cairo context. The entry function reads the JSON into a small record of style, colours and
 * line width, then hands it to one painter per part. The painters trace a path and pass it to a
 * shared helper that shades it from light to dark and inks its edge, which gives the parts one
 * common look. That helper clears the path, so shapes are finished one at a time. Shields and orbs
 * skip the record and paint their own see-through gradients.
 */
#include "RobotDrawing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ArtDrawing.hpp"
#include "CairoPaint.hpp"
#include "SpriteValues.hpp"

namespace arttool {

namespace {

Rgb mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/// Fills the current path with a lit top and a shaded bottom, then outlines it in ink.
void metal(cairo_t* cr, Rgb c, double y0, double y1, double line)
{
    // The gradient is placed in the coordinates in force at this call, so y0 and y1 should be the
    // shape's own top and bottom; beyond them the end colours continue. The plain colour sits at
    // 55%, a little below the middle.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    const Rgb top = shade(c, 0.25), mid = c, bottom = shade(c, -0.3);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, rgb("ink"));
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

/// One soft highlight strip along the top of a box.
void highlight(cairo_t* cr, double x, double y, double w, double h)
{
    roundedRect(cr, x, y, w, h, h / 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

void bolt(cairo_t* cr, double x, double y, double r, double line)
{
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    metal(cr, shade(rgb("steel"), 0.45), y - r, y + r, line * 0.6);
}

// The alpha falls to 0 at r, so the spot has no visible edge. The path must be empty on entry, or
// the arc would be joined to it and filled as well.
void glow(cairo_t* cr, double x, double y, double r, Rgb c, double alpha)
{
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

struct Part {
    // Chooses the shape, and its values depend on the part: heads and bodies know names such as
    // "rust" or "tide", weapons "torch" or "whip".
    std::string style;
    Rgb body;   // the metal
    Rgb accent; // the element's colour
    // Ink width in picture units; it doesn't scale with the part's size.
    double line;
    // True for a limb on the far side: arms, fists and weapons use darker shades for it, while
    // heads and bodies ignore it.
    bool back;
};

void visor(cairo_t* cr, const Part& p, double x, double y, double w, double h, int eyes, bool angry)
{
    roundedRect(cr, x, y, w, h, h * 0.45);
    metal(cr, rgb("night"), y, y + h, p.line);
    const Rgb eye = mix(rgb("premium"), p.accent, 0.55);
    for (int i = 0; i < eyes; ++i) {
        // One eye sits at 62% of the width, two sit at 36% and 72%. Both cases lean to the right,
        // which is the way the robot faces.
        const double cx = eyes == 1 ? x + w * 0.62 : x + w * (0.36 + 0.36 * i), cy = y + h * 0.52;
        const double r = std::min(w, h) * (eyes == 1 ? 0.3 : 0.24);
        glow(cr, cx, cy, r * 2.1, eye, 0.6);
        if (angry) {
            cairo_move_to(cr, cx - r, cy - r * 0.3);
            // The upper lid makes the frown. With r = 10 the first eye's lid runs from 3 above the
            // centre to 1 above it, and the second's from 3 to 9, so with two eyes the lids slope
            // down towards each other.
            cairo_line_to(cr, cx + r, cy - r * 0.9 + (i == 0 ? r * 0.8 : 0));
            cairo_line_to(cr, cx + r, cy + r * 0.7);
            cairo_line_to(cr, cx - r, cy + r * 0.7);
            cairo_close_path(cr);
        } else {
            cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        }
        setColor(cr, shade(eye, 0.35));
        cairo_fill(cr);
        cairo_arc(cr, cx - r * 0.35, cy - r * 0.35, r * 0.3, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
    }
}

// Positions are fractions of w and h, so a head follows the size of its picture. The order
// matters: antennas, spikes and horns come before the shell, which hides their lower ends, and the
// visor comes after the shell it lies on. A style not named here gets the boss head.
void drawHead(cairo_t* cr, const Part& p, double w, double h)
{
    const double l = p.line;
    const std::string& s = p.style;
    if (s == "base" || s == "frost") { // antenna or crown on a rounded box
        if (s == "base") {
            cairo_move_to(cr, w * 0.5, h * 0.22);
            cairo_line_to(cr, w * 0.5, h * 0.08);
            setColor(cr, rgb("ink"));
            cairo_set_line_width(cr, l * 2.2);
            cairo_stroke(cr);
            cairo_arc(cr, w * 0.5, h * 0.075, w * 0.055, 0, 2 * kPi);
            metal(cr, p.accent, 0, h * 0.15, l);
        } else {
            for (int i = 0; i < 3; ++i) {
                // The middle spike reaches the top edge and the outer two stop 8% lower. The line
                // width added to the tip below leaves room for the ink.
                const double cx = w * (0.3 + 0.2 * i), tip = i == 1 ? 0.0 : h * 0.08;
                cairo_move_to(cr, cx - w * 0.09, h * 0.26);
                cairo_line_to(cr, cx, tip + l);
                cairo_line_to(cr, cx + w * 0.09, h * 0.26);
                cairo_close_path(cr);
                metal(cr, shade(p.accent, 0.45), 0, h * 0.26, l);
            }
        }
        roundedRect(cr, w * 0.08, h * 0.22, w * 0.84, h * 0.7, w * 0.2);
        metal(cr, p.body, h * 0.22, h * 0.92, l);
        highlight(cr, w * 0.18, h * 0.26, w * 0.5, h * 0.06);
        visor(cr, p, w * 0.2, h * 0.38, w * 0.72, h * 0.3, 2, false);
        for (const double x : {0.17, 0.83})
            bolt(cr, w * x, h * 0.8, w * 0.035, l);
    } else if (s == "rust") { // a flat dented cap over a wide jaw
        roundedRect(cr, w * 0.06, h * 0.2, w * 0.88, h * 0.72, w * 0.08);
        metal(cr, p.body, h * 0.2, h * 0.92, l);
        roundedRect(cr, 0, h * 0.06, w, h * 0.24, w * 0.06);
        metal(cr, shade(p.accent, -0.25), h * 0.06, h * 0.3, l);
        cairo_move_to(cr, w * 0.62, h * 0.1);
        cairo_line_to(cr, w * 0.7, h * 0.18);
        cairo_line_to(cr, w * 0.78, h * 0.12);
        setColor(cr, rgb("ink"));
        cairo_set_line_width(cr, l * 0.8);
        cairo_stroke(cr);
        visor(cr, p, w * 0.3, h * 0.38, w * 0.6, h * 0.24, 1, true);
        for (int i = 0; i < 4; ++i) {
            roundedRect(cr, w * (0.36 + 0.13 * i), h * 0.7, w * 0.09, h * 0.12, 2);
            metal(cr, shade(rgb("light"), -0.1), h * 0.7, h * 0.82, l * 0.6);
        }
    } else if (s == "spark") { // a wedge with a spark plug on top
        // The plug's stem ends at 24% of the height, under the shell that is drawn later, so the
        // two look joined.
        cairo_move_to(cr, w * 0.45, h * 0.02);
        cairo_line_to(cr, w * 0.45, h * 0.24);
        setColor(cr, rgb("ink"));
        cairo_set_line_width(cr, l * 2.4);
        cairo_stroke(cr);
        glow(cr, w * 0.45, h * 0.06, w * 0.2, rgb("energy"), 0.8);
        cairo_move_to(cr, w * 0.12, h * 0.92);
        cairo_line_to(cr, w * 0.18, h * 0.3);
        cairo_curve_to(cr, w * 0.3, h * 0.18, w * 0.7, h * 0.16, w * 0.92, h * 0.42);
        cairo_line_to(cr, w * 0.9, h * 0.92);
        cairo_close_path(cr);
        metal(cr, p.body, h * 0.16, h * 0.92, l);
        roundedRect(cr, w * 0.12, h * 0.78, w * 0.8, h * 0.1, h * 0.04);
        metal(cr, p.accent, h * 0.78, h * 0.88, l * 0.7);
        visor(cr, p, w * 0.36, h * 0.42, w * 0.5, h * 0.22, 1, true);
    } else if (s == "tide") { // a round glass dome on a collar
        roundedRect(cr, w * 0.1, h * 0.66, w * 0.8, h * 0.28, h * 0.1);
        metal(cr, p.body, h * 0.66, h * 0.94, l);
        // Runs over the top from about 14 degrees below the horizontal on the left to the same on
        // the right; closing it adds the flat bottom. The shared metal fill is opaque, so the
        // slightly see-through glass needs its own gradient.
        cairo_arc(cr, w * 0.5, h * 0.5, std::min(w * 0.4, h * 0.44), kPi * 0.92, kPi * 2.08);
        cairo_close_path(cr);
        cairo_pattern_t* glass = cairo_pattern_create_linear(0, h * 0.06, 0, h * 0.7);
        const Rgb a = shade(p.accent, 0.55), b = shade(p.accent, -0.1);
        cairo_pattern_add_color_stop_rgba(glass, 0, a.r, a.g, a.b, 0.95);
        cairo_pattern_add_color_stop_rgba(glass, 1, b.r, b.g, b.b, 0.95);
        cairo_set_source(cr, glass);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(glass);
        setColor(cr, rgb("ink"));
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        visor(cr, p, w * 0.26, h * 0.3, w * 0.56, h * 0.26, 2, false);
        cairo_arc(cr, w * 0.32, h * 0.2, w * 0.06, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_fill(cr);
    } else if (s == "moss") { // a round head with two leaves sprouting
        for (const double side : {-1.0, 1.0}) {
            cairo_save(cr);
            cairo_translate(cr, w * 0.5, h * 0.2);
            cairo_rotate(cr, side * 0.6);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, -w * 0.12, -h * 0.06, -w * 0.06, -h * 0.2, 0, -h * 0.2);
            cairo_curve_to(cr, w * 0.06, -h * 0.2, w * 0.12, -h * 0.06, 0, 0);
            // Restoring before the fill keeps the turned path but drops the rotation, so both
            // leaves are lit from straight above instead of along their own axes.
            cairo_restore(cr);
            metal(cr, p.accent, 0, h * 0.2, l);
        }
        cairo_arc(cr, w * 0.5, h * 0.56, std::min(w, h) * 0.38, 0, 2 * kPi);
        metal(cr, p.body, h * 0.18, h * 0.94, l);
        highlight(cr, w * 0.3, h * 0.24, w * 0.32, h * 0.06);
        visor(cr, p, w * 0.24, h * 0.44, w * 0.62, h * 0.26, 2, false);
        cairo_arc(cr, w * 0.5, h * 0.84, w * 0.05, 0, 2 * kPi);
        metal(cr, p.accent, h * 0.8, h * 0.9, l * 0.6);
    } else { // "boss": a crusher jaw with horns
        for (const double x : {0.12, 0.88}) {
            cairo_move_to(cr, w * x - w * 0.07, h * 0.32);
            cairo_line_to(cr, w * x + (x < 0.5 ? -w * 0.08 : w * 0.08), h * 0.02 + l);
            cairo_line_to(cr, w * x + w * 0.07, h * 0.3);
            cairo_close_path(cr);
            metal(cr, shade(rgb("light"), -0.15), 0, h * 0.32, l);
        }
        roundedRect(cr, w * 0.04, h * 0.18, w * 0.92, h * 0.52, w * 0.12);
        metal(cr, p.body, h * 0.18, h * 0.7, l);
        roundedRect(cr, w * 0.12, h * 0.62, w * 0.8, h * 0.32, w * 0.06);
        metal(cr, shade(p.body, -0.2), h * 0.62, h * 0.94, l);
        for (int i = 0; i < 5; ++i) {
            // Each tooth is 14% wide and begins where the last one ended, so the five run from 20%
            // to 90% of the width without gaps.
            cairo_move_to(cr, w * (0.2 + 0.14 * i), h * 0.62);
            cairo_line_to(cr, w * (0.27 + 0.14 * i), h * 0.74);
            cairo_line_to(cr, w * (0.34 + 0.14 * i), h * 0.62);
            cairo_close_path(cr);
            metal(cr, rgb("light"), h * 0.62, h * 0.74, l * 0.6);
        }
        visor(cr, p, w * 0.24, h * 0.3, w * 0.64, h * 0.22, 2, true);
        highlight(cr, w * 0.16, h * 0.21, w * 0.5, h * 0.05);
    }
}

// Works from the ground up, so that the torso hides the tops of the legs. The torso's rectangle
// then places the highlight, chest, belt and bolts, so a style that changes the rectangle moves
// them along with it.
void drawBody(cairo_t* cr, const Part& p, double w, double h)
{
    const double l = p.line;
    const std::string& s = p.style;
    const Rgb dark = shade(p.body, -0.35);
    // Legs or treads at the bottom, then the torso over them.
    if (s == "rust" || s == "boss" || s == "tide") {
        const double th = h * (s == "tide" ? 0.22 : 0.26);
        roundedRect(cr, w * 0.06, h - th - l, w * 0.88, th, th / 2);
        metal(cr, rgb("night"), h - th, h, l);
        for (int i = 0; i < 5; ++i) {
            const double cx = w * (0.18 + 0.16 * i);
            cairo_arc(cr, cx, h - th / 2 - l, th * 0.28, 0, 2 * kPi);
            metal(cr, shade(rgb("steel"), 0.2), h - th, h, l * 0.6);
        }
    } else {
        const double legW = w * (s == "spark" || s == "moss" ? 0.16 : 0.22);
        for (const double x : {0.3, 0.7}) {
            roundedRect(cr, w * x - legW / 2, h * 0.62, legW, h * 0.3, legW * 0.3);
            metal(cr, dark, h * 0.62, h * 0.92, l);
            roundedRect(cr, w * x - legW * 0.85, h * 0.86, legW * 1.9, h * 0.13 - l / 2, h * 0.05);
            metal(cr, shade(p.body, -0.1), h * 0.86, h, l);
        }
    }
    double tx = w * 0.08, ty = l, tw = w * 0.84, th = h * 0.66, r = w * 0.16;
    if (s == "spark" || s == "frost") {
        tx = w * 0.14, tw = w * 0.72, th = h * 0.68;
    } else if (s == "tide") {
        r = w * 0.3, th = h * 0.7;
    } else if (s == "moss") {
        tx = w * 0.12, tw = w * 0.76, r = w * 0.3;
    } else if (s == "boss") {
        th = h * 0.68, r = w * 0.12;
    }
    roundedRect(cr, tx, ty, tw, th, r);
    metal(cr, p.body, ty, ty + th, l);
    highlight(cr, tx + tw * 0.14, ty + th * 0.06, tw * 0.56, th * 0.06);
    // The chest: a plate with the element's core light.
    const double cx = tx + tw * 0.56, cy = ty + th * 0.45, cr2 = std::min(tw, th) * (s == "boss" ? 0.24 : 0.17);
    if (s == "boss") {
        roundedRect(cr, cx - cr2 * 1.3, cy - cr2, cr2 * 2.6, cr2 * 2, cr2 * 0.4);
        metal(cr, rgb("night"), cy - cr2, cy + cr2, l);
        // The boss glows in the fire colour whatever its accent is; the three bars stroked over
        // the glow make it a grille.
        glow(cr, cx, cy, cr2 * 1.6, rgb("fire"), 0.9);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - cr2 * 1.1, cy - cr2 * 0.5 + i * cr2 * 0.5);
            cairo_line_to(cr, cx + cr2 * 1.1, cy - cr2 * 0.5 + i * cr2 * 0.5);
        }
        setColor(cr, rgb("ink"));
        cairo_set_line_width(cr, l * 0.8);
        cairo_stroke(cr);
    } else {
        roundedRect(cr, cx - cr2 * 1.5, cy - cr2 * 1.3, cr2 * 3, cr2 * 2.6, cr2 * 0.6);
        metal(cr, shade(p.body, -0.15), cy - cr2 * 1.3, cy + cr2 * 1.3, l * 0.8);
        glow(cr, cx, cy, cr2 * 1.5, p.accent, 0.7);
        cairo_arc(cr, cx, cy, cr2 * 0.75, 0, 2 * kPi);
        metal(cr, shade(p.accent, 0.2), cy - cr2, cy + cr2, l * 0.8);
    }
    // The belt stripe in the accent and the bolts at the corners.
    roundedRect(cr, tx + l, ty + th * 0.8, tw - 2 * l, th * 0.09, th * 0.03);
    metal(cr, shade(p.accent, -0.1), ty + th * 0.8, ty + th * 0.89, l * 0.7);
    for (const double fx : {0.12, 0.88})
        bolt(cr, tx + tw * fx, ty + th * 0.14, std::max(3.0, w * 0.028), l);
}

// The arm hangs down from a shoulder at the top, and the joints are drawn last so that they cover
// the limb and its rings. The back arm takes darker shades of the same colours.
void drawArm(cairo_t* cr, const Part& p, double w, double h)
{
    const double l = p.line;
    const Rgb c = p.back ? shade(p.body, -0.25) : p.body;
    const double aw = w * (p.style == "tide" || p.style == "boss" ? 0.78 : 0.66);
    roundedRect(cr, (w - aw) / 2, h * 0.1, aw, h * 0.84, aw / 2);
    metal(cr, c, h * 0.1, h * 0.94, l);
    if (p.style == "rust" || p.style == "boss") { // plated: rings down the arm
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, (w - aw) / 2 + l, h * (0.1 + 0.2 * i));
            cairo_line_to(cr, (w + aw) / 2 - l, h * (0.1 + 0.2 * i));
        }
        setColor(cr, rgb("ink"), 0.6);
        cairo_set_line_width(cr, l * 0.7);
        cairo_stroke(cr);
    }
    // The shoulder and elbow joints.
    const double jy = std::max(h * 0.14, w * 0.42);
    cairo_arc(cr, w / 2, jy, w * 0.4, 0, 2 * kPi);
    metal(cr, p.back ? shade(p.accent, -0.35) : p.accent, jy - w * 0.4, jy + w * 0.4, l);
    cairo_arc(cr, w / 2, jy, w * 0.13, 0, 2 * kPi);
    setColor(cr, rgb("ink"));
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h * 0.55, w * 0.24, 0, 2 * kPi);
    metal(cr, shade(rgb("steel"), p.back ? -0.1 : 0.3), h * 0.55 - w * 0.24, h * 0.55 + w * 0.24, l * 0.8);
}

void drawFist(cairo_t* cr, const Part& p, double w, double h)
{
    const double l = p.line;
    const Rgb c = p.back ? shade(p.body, -0.22) : shade(p.body, 0.08);
    roundedRect(cr, l, h * 0.12, w - 2 * l, h * 0.8, w * 0.3);
    metal(cr, c, h * 0.12, h * 0.92, l);
    // Knuckles along the front and a thumb.
    for (int i = 0; i < 3; ++i) {
        // Knuckles 22% high at steps of 24% leave thin gaps between them. The third runs down to
        // 88%, and its end is covered by the band drawn last.
        roundedRect(cr, w * 0.62, h * (0.18 + 0.24 * i), w * 0.3, h * 0.22, h * 0.08);
        metal(cr, shade(c, 0.15), h * (0.18 + 0.24 * i), h * (0.4 + 0.24 * i), l * 0.7);
    }
    roundedRect(cr, w * 0.14, h * 0.3, w * 0.34, h * 0.28, h * 0.1);
    metal(cr, shade(c, -0.1), h * 0.3, h * 0.58, l * 0.7);
    roundedRect(cr, w * 0.08, h * 0.78, w * 0.84, h * 0.12, h * 0.05);
    metal(cr, p.back ? shade(p.accent, -0.35) : p.accent, h * 0.78, h * 0.9, l * 0.7);
}

// Each weapon points down from its grip, which is drawn last to cover the upper end. A style other
// than torch, cannon or whip becomes a blade.
void drawWeapon(cairo_t* cr, const Part& p, double w, double h)
{
    const double l = p.line;
    const std::string& s = p.style;
    const Rgb c = p.back ? shade(p.body, -0.25) : p.body;
    if (s == "torch" || s == "cannon") { // a barrel pointing along the arm with its muzzle glow
        const double bw = w * (s == "cannon" ? 0.7 : 0.5);
        roundedRect(cr, (w - bw) / 2, h * 0.04, bw, h * 0.8, bw * 0.3);
        metal(cr, c, h * 0.04, h * 0.84, l);
        roundedRect(cr, (w - bw) / 2 - w * 0.1, h * 0.72, bw + w * 0.2, h * 0.16, h * 0.05);
        metal(cr, rgb("night"), h * 0.72, h * 0.88, l);
        glow(cr, w / 2, h * 0.9, w * 0.5, p.accent, 0.85);
        for (int i = 0; i < 3; ++i) {
            roundedRect(cr, (w - bw) / 2 + l, h * (0.2 + 0.14 * i), bw - 2 * l, h * 0.05, 2);
            setColor(cr, p.accent);
            cairo_fill(cr);
        }
    } else if (s == "whip") { // a thorny vine hanging from the grip
        cairo_move_to(cr, w * 0.5, h * 0.04);
        cairo_curve_to(cr, w * 0.9, h * 0.35, w * 0.1, h * 0.6, w * 0.5, h * 0.95);
        setColor(cr, rgb("ink"));
        cairo_set_line_width(cr, w * 0.34);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The same curve is stroked twice, wide in ink and then narrower by two line widths. For w
        // = 40 and a line of 3 that is 13.6 and 7.6, which leaves an ink rim of 3 on both sides.
        cairo_stroke_preserve(cr);
        setColor(cr, p.back ? shade(p.accent, -0.3) : p.accent);
        cairo_set_line_width(cr, w * 0.34 - 2 * l);
        cairo_stroke(cr);
        for (int i = 0; i < 5; ++i) {
            const double y = h * (0.18 + 0.16 * i), x = w * (0.5 + (i % 2 ? -0.2 : 0.2));
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + (i % 2 ? -w * 0.28 : w * 0.28), y - h * 0.03);
            cairo_line_to(cr, x, y + h * 0.05);
            cairo_close_path(cr);
            metal(cr, shade(rgb("light"), -0.1), y - h * 0.03, y + h * 0.05, l * 0.6);
        }
    } else { // "blade"
        cairo_move_to(cr, w * 0.3, h * 0.14);
        cairo_line_to(cr, w * 0.7, h * 0.14);
        cairo_line_to(cr, w * 0.64, h * 0.86);
        cairo_line_to(cr, w * 0.5, h * 0.98);
        cairo_line_to(cr, w * 0.36, h * 0.86);
        cairo_close_path(cr);
        metal(cr, shade(rgb("light"), p.back ? -0.35 : -0.05), h * 0.14, h, l);
        roundedRect(cr, w * 0.06, h * 0.08, w * 0.88, h * 0.08, h * 0.03);
        metal(cr, p.accent, h * 0.08, h * 0.16, l * 0.8);
    }
    roundedRect(cr, w * 0.32, 0, w * 0.36, h * 0.12, h * 0.04); // the grip
    metal(cr, rgb("night"), 0, h * 0.12, l * 0.7);
}

// Three glows are stacked, each smaller and lighter than the one under it. The order matters,
// because the wide coloured glow would tint the white core if it came last.
void drawOrb(cairo_t* cr, Rgb c, double w, double h)
{
    const double r = std::min(w, h) / 2;
    glow(cr, w / 2, h / 2, r, c, 0.9);
    glow(cr, w / 2, h / 2, r * 0.62, shade(c, 0.45), 1);
    glow(cr, w / 2, h / 2, r * 0.3, {1, 1, 1}, 1);
}

void drawShadow(cairo_t* cr, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    const Rgb ink = rgb("ink");
    cairo_pattern_add_color_stop_rgba(g, 0, ink.r, ink.g, ink.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, ink.r, ink.g, ink.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

/// The shield bubble: an oval of the style's colour that opens (grows in), loops (shimmers),
/// flashes and cracks when hit; the reflect frames are a spinning projectile of that colour.
void drawShield(cairo_t* cr, const nlohmann::json& sprite, double w, double h)
{
    const std::string style = sprite.value("style", std::string("basic"));
    const std::string stage = sprite.value("stage", std::string("loop"));
    // Progress through the stage, meant to run from 0 to 1; it is used as given, without clamping.
    const double t = sprite.value("t", 0.0);
    const Rgb c = style == "physical" ? rgb("physical") : style == "elemental" ? rgb("fusion") : rgb("defense");
    const Rgb ink = rgb("ink");
    if (stage == "reflect") {
        const double r = std::min(w, h) * 0.42;
        glow(cr, w / 2, h / 2, r * 1.2, c, 0.7);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // One full turn over t, so the frames at 0 and 1 look the same.
        cairo_rotate(cr, t * 2 * kPi);
        for (int i = 0; i < 4; ++i) {
            // The rotations add up, so each pass places a blade 90 degrees further on. All four
            // join one path, which is filled and outlined together after the restore.
            cairo_rotate(cr, kPi / 2);
            cairo_move_to(cr, 0, -r);
            cairo_line_to(cr, r * 0.3, -r * 0.2);
            cairo_line_to(cr, -r * 0.3, -r * 0.2);
            cairo_close_path(cr);
        }
        cairo_restore(cr);
        setColor(cr, shade(c, 0.3));
        cairo_fill_preserve(cr);
        setColor(cr, ink);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_arc(cr, w / 2, h / 2, r * 0.32, 0, 2 * kPi);
        setColor(cr, {1, 1, 1});
        cairo_fill(cr);
        return;
    }
    double grow = 1, alpha = 0.42, flash = 0;
    if (stage == "open") {
        grow = 0.3 + 0.7 * (1 + 1.70158 * std::pow(t - 1, 3) * 1.7 + 1.2 * std::pow(t - 1, 2) * 0);
        // Grows fast at first and then settles: the size is 0.3 at t = 0, 0.3 + 0.7 * 0.875 =
        // 0.9125 at 0.5, and 1 at the end.
        grow = 0.3 + 0.7 * (1 - std::pow(1 - t, 3));
        alpha = 0.2 + 0.22 * t;
    } else if (stage == "hit") {
        // Rises from 0 to 1 at half time and falls back, so a hit starts and ends at normal size.
        // At the peak the size is 1.06 and the alpha 0.72.
        flash = std::sin(t * kPi);
        grow = 1 + 0.06 * flash;
        alpha = 0.42 + 0.3 * flash;
    } else {
        // Any other stage is treated as the loop. The alpha follows one full sine wave, so it
        // starts and ends at 0.36 and moves between 0.28 and 0.44.
        alpha = 0.36 + 0.08 * std::sin(t * 2 * kPi);
    }
    // At the peak of a hit the radii are about 0.466 of w and 0.488 of h, still under half, so the
    // swollen bubble fits the picture.
    const double rx = w * 0.44 * grow, ry = h * 0.46 * grow;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(-0.25, -0.3, 0.1, 0, 0, 1);
    const Rgb inner = shade(c, 0.5 + 0.3 * flash), outer = c;
    cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, alpha * 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.8, outer.r, outer.g, outer.b, alpha);
    // Capped because a hit at its peak would give 0.72 + 0.35 = 1.07.
    cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, std::min(1.0, alpha + 0.35));
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // The rim in ink and light, and a moving glint.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, ink, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    setColor(cr, shade(c, 0.6), 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The glint starts at the upper left and spans 63 degrees. It travels 90 degrees over a loop
    // and stands still in the other stages.
    const double a0 = -kPi * 0.85 + (stage == "loop" ? t * kPi * 0.5 : 0);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, rx * 0.84, ry * 0.84);
    cairo_arc(cr, 0, 0, 1, a0, a0 + kPi * 0.35);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    if (style != "basic") { // the typed shields carry their glyph's pattern: hex cells
        for (int i = 0; i < 6; ++i) {
            const double ang = i * kPi / 3 + kPi / 6;
            const double cx = w / 2 + std::cos(ang) * rx * 0.55, cy = h / 2 + std::sin(ang) * ry * 0.55;
            // With no current point the first line_to acts as a move, so the cells aren't linked
            // by lines.
            cairo_new_sub_path(cr);
            for (int k = 0; k < 6; ++k)
                cairo_line_to(cr, cx + std::cos(k * kPi / 3) * rx * 0.18, cy + std::sin(k * kPi / 3) * rx * 0.18);
            cairo_close_path(cr);
        }
        setColor(cr, shade(c, 0.5), alpha * 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    if (stage == "hit" && t > 0.2) { // cracks spreading from the point of impact
        // The cracks grow with t from a fixed point on the right. The main one has reached 70% of
        // the width at t = 0.5 and 54% at t = 1.
        cairo_move_to(cr, w * 0.86, h * 0.5);
        cairo_line_to(cr, w * (0.86 - 0.2 * t), h * 0.42);
        cairo_line_to(cr, w * (0.86 - 0.32 * t), h * 0.47);
        cairo_move_to(cr, w * (0.86 - 0.2 * t), h * 0.42);
        cairo_line_to(cr, w * (0.86 - 0.26 * t), h * (0.42 - 0.16 * t));
        cairo_move_to(cr, w * 0.86, h * 0.5);
        cairo_line_to(cr, w * (0.86 - 0.18 * t), h * (0.5 + 0.14 * t));
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

} // namespace

// Fills in a default for each absent setting, so a bare "robotPart" is a steel "base" body with
// the energy accent. An unknown kind returns false with nothing drawn.
bool drawRobotSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height)
{
    const double w = width, h = height;
    if (kind == "robotPart") {
        Part p;
        p.style = sprite.value("style", std::string("base"));
        p.body = rgb(sprite.value("metal", std::string("steel")));
        if (sprite.contains("metalShade"))
            p.body = shade(p.body, sprite.at("metalShade").get<double>());
        p.accent = rgb(sprite.value("color", std::string("energy")));
        p.line = 3;
        p.back = sprite.value("back", false);
        // An absent part means the body, while an unknown name ends up at the weapon painter.
        const std::string part = sprite.value("part", std::string("body"));
        if (part == "head")
            drawHead(cr, p, w, h);
        else if (part == "body")
            drawBody(cr, p, w, h);
        else if (part == "arm")
            drawArm(cr, p, w, h);
        else if (part == "fist")
            drawFist(cr, p, w, h);
        else
            drawWeapon(cr, p, w, h);
        return true;
    }
    if (kind == "orb") {
        drawOrb(cr, rgb(sprite.value("color", std::string("energy"))), w, h);
        return true;
    }
    if (kind == "robotShadow") {
        drawShadow(cr, w, h);
        return true;
    }
    if (kind == "shield") {
        drawShield(cr, sprite, w, h);
        return true;
    }
    return false;
}

} // namespace arttool
