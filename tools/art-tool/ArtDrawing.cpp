/*
 * Renders one sprite, described by a JSON object, onto a cairo context. drawSprite reads the
 * "draw" key and passes the object and the pixel size to the matching routine, and kinds it does
 * not name itself are offered to the robot, battle, HUD, map, menu, store, lab and equipment
 * drawers in turn. The routines share no state but the context: they build a path, fill it, and
 * then stroke the outline over the fill. Animated kinds read a phase "t" and draw a single frame
 * for it. Colours are looked up by palette name or hex string, and an unknown colour, glyph or
 * kind throws.
 */
#include "ArtDrawing.hpp"

#include "BattleFxDrawing.hpp"
#include "BotLabDrawing.hpp"
#include "CairoPaint.hpp"
#include "EquipmentDrawing.hpp"
#include "SpriteValues.hpp"
#include "HudDrawing.hpp"
#include "MapDrawing.hpp"
#include "MenuSceneDrawing.hpp"
#include "StoreDrawing.hpp"
#include "RobotDrawing.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace arttool {

namespace {

// Moves each channel towards the colour's weighted grey: amount 0 leaves it alone, 1 gives pure
// grey. Pure red has grey 0.3, so with 0.85 its red becomes 1 + (0.3 - 1) * 0.85 = 0.405 and its
// green and blue 0.255.
Rgb desaturate(Rgb c, double amount)
{
    const double grey = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return {c.r + (grey - c.r) * amount, c.g + (grey - c.g) * amount, c.b + (grey - c.b) * amount};
}

// A vertical gradient from a lighter top to a darker bottom of one colour.
void fillGradient(cairo_t* cr, Rgb c, double y0, double y1, double alpha = 1, double spread = 0.22)
{
    // The pattern runs from y0 to y1 in the current user space, so callers pass the top and bottom
    // of the shape they have just built, not those of the sprite, when they want the full spread
    // inside it.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    const Rgb top = shade(c, spread), bottom = shade(c, -spread);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The path survives the fill so that the caller can stroke the same contour. A caller that
    // does not stroke it has to clear it with cairo_new_path, or the next shape is added to it.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so the local one
    // can be dropped here.
    cairo_pattern_destroy(p);
}

} // namespace

// The glyph paths, drawn in a unit box (-1..1) scaled by the caller.
void glyphPath(cairo_t* cr, const std::string& glyph)
{
    // Each branch only appends to the current path; filling and stroking are left to the caller. y
    // grows downwards, so -1 is the top of the box.
    if (glyph == "flame") {
        cairo_move_to(cr, 0, -1);
        cairo_curve_to(cr, 0.35, -0.45, 0.8, -0.1, 0.7, 0.35);
        cairo_curve_to(cr, 0.6, 0.8, 0.25, 1, 0, 1);
        cairo_curve_to(cr, -0.25, 1, -0.6, 0.8, -0.7, 0.35);
        cairo_curve_to(cr, -0.75, 0, -0.5, -0.2, -0.3, -0.5);
        cairo_curve_to(cr, -0.25, -0.2, -0.1, -0.1, 0, -0.15);
        cairo_curve_to(cr, -0.05, -0.5, -0.05, -0.75, 0, -1);
        cairo_close_path(cr);
    } else if (glyph == "drop") {
        cairo_move_to(cr, 0, -1);
        cairo_curve_to(cr, 0.3, -0.5, 0.75, -0.05, 0.75, 0.35);
        // With y pointing down, angles from 0 to pi sweep through the bottom. The arc starts at
        // (0.75, 0.35), just where the curve before it ends, and leaves off at (-0.75, 0.35),
        // where the next one begins.
        cairo_arc(cr, 0, 0.35, 0.75, 0, kPi);
        cairo_curve_to(cr, -0.75, -0.05, -0.3, -0.5, 0, -1);
        cairo_close_path(cr);
    } else if (glyph == "leaf") {
        cairo_move_to(cr, -0.75, 0.85);
        cairo_curve_to(cr, -0.9, -0.2, -0.2, -0.9, 0.85, -0.85);
        cairo_curve_to(cr, 0.9, 0.2, 0.2, 0.9, -0.75, 0.85);
        cairo_close_path(cr);
    } else if (glyph == "shield") {
        cairo_move_to(cr, 0, -1);
        cairo_curve_to(cr, 0.35, -0.8, 0.6, -0.75, 0.85, -0.75);
        cairo_curve_to(cr, 0.85, 0.2, 0.5, 0.7, 0, 1);
        cairo_curve_to(cr, -0.5, 0.7, -0.85, 0.2, -0.85, -0.75);
        cairo_curve_to(cr, -0.6, -0.75, -0.35, -0.8, 0, -1);
        cairo_close_path(cr);
    } else if (glyph == "bolt") {
        cairo_move_to(cr, 0.25, -1);
        cairo_line_to(cr, -0.65, 0.15);
        cairo_line_to(cr, -0.05, 0.15);
        cairo_line_to(cr, -0.3, 1);
        cairo_line_to(cr, 0.65, -0.2);
        cairo_line_to(cr, 0.05, -0.2);
        cairo_close_path(cr);
    } else if (glyph == "fist") {
        // A clenched fist seen from the front: four knuckles over the curled fingers, the thumb
        // folded across them and the wrist below.
        for (int i = 0; i < 4; ++i) {
            // Centres lie at -0.6, -0.2, 0.2 and 0.6. The radius of 0.24 is more than half the 0.4
            // spacing, so neighbouring fingers overlap by 0.08 and leave no gap in the fill.
            const double cx = -0.6 + i * 0.4;
            // cairo_arc draws a line from the current point to its start if there is one; a new
            // sub-path keeps each finger separate from the last.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, -0.55, 0.24, kPi, 2 * kPi);
            cairo_line_to(cr, cx + 0.24, 0.05);
            cairo_line_to(cr, cx - 0.24, 0.05);
            cairo_close_path(cr);
        }
        roundedRect(cr, -0.84, -0.3, 1.68, 0.95, 0.32);
        roundedRect(cr, -0.45, 0.55, 0.9, 0.45, 0.1);
    } else if (glyph == "thumb") {
        // The thumb is a glyph of its own because drawGlyph lays it over the finished fist in a
        // darker shade, which a single path could not do.
        cairo_move_to(cr, -0.86, -0.1);
        cairo_curve_to(cr, -0.6, -0.05, 0.05, 0.0, 0.35, 0.08);
        cairo_curve_to(cr, 0.55, 0.14, 0.55, 0.42, 0.3, 0.42);
        cairo_curve_to(cr, 0.0, 0.42, -0.55, 0.36, -0.8, 0.3);
        cairo_close_path(cr);
    } else if (glyph == "bomb") {
        cairo_new_sub_path(cr);
        cairo_arc(cr, -0.05, 0.18, 0.72, 0, 2 * kPi);
        roundedRect(cr, 0.2, -0.72, 0.36, 0.34, 0.06);
    } else if (glyph == "swap") {
        // Two curved arrows chasing each other: the converter.
        for (int i = 0; i < 2; ++i) {
            // The second arrow is the first turned by half a circle. Each runs along the outer
            // radius 0.85, steps out to a tip at 0.98 just past the end angle, and returns along
            // the inner radius 0.55.
            const double a = i * kPi;
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 0.85, a + 0.25, a + 2.5);
            cairo_line_to(cr, 0.98 * std::cos(a + 2.5 + 0.05), 0.98 * std::sin(a + 2.5 + 0.05));
            cairo_arc_negative(cr, 0, 0, 0.55, a + 2.5, a + 0.25);
            cairo_close_path(cr);
        }
    } else if (glyph == "star4") {
        for (int i = 0; i < 8; ++i) {
            // Eight corners 45 degrees apart, starting at the top. Even ones lie on the outer
            // radius and odd ones on the inner, which gives four points; "star" below does the
            // same with ten corners 36 degrees apart for five points.
            const double a = -kPi / 2 + i * kPi / 4, r = i % 2 ? 0.32 : 0.95;
            if (i == 0)
                cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
            else
                cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
        }
        cairo_close_path(cr);
    } else if (glyph == "core") {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 0.4, 0, 2 * kPi);
        for (int i = 0; i < 3; ++i) {
            // Three ring pieces start 120 degrees (about 2.09 radians) apart and span 1.3 radians
            // each, leaving gaps of about 0.79 between them. The inner arc runs backwards so that
            // each piece closes into a band.
            const double a = i * 2 * kPi / 3;
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 0.9, a, a + 1.3);
            cairo_arc_negative(cr, 0, 0, 0.65, a + 1.3, a);
            cairo_close_path(cr);
        }
    } else if (glyph == "coin") {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 0.9, 0, 2 * kPi);
    } else if (glyph == "heart") {
        cairo_move_to(cr, 0, 0.95);
        cairo_curve_to(cr, -1.2, 0.1, -0.75, -1.05, 0, -0.4);
        cairo_curve_to(cr, 0.75, -1.05, 1.2, 0.1, 0, 0.95);
        cairo_close_path(cr);
    } else if (glyph == "star") {
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 0.42 : 1.0;
            if (i == 0)
                cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
            else
                cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
        }
        cairo_close_path(cr);
    } else {
        // A misspelt glyph in the sprite data stops the drawing with its name instead of leaving
        // an empty picture.
        throw std::runtime_error("unknown glyph: " + glyph);
    }
}

namespace {

// A white glyph with an ink outline, centred in the box at (cx, cy) with half-size s.
void drawGlyph(cairo_t* cr, const std::string& glyph, double cx, double cy, double s, Rgb fill, double outline)
{
    // The scale applies only while the path is built. cairo keeps the path through cairo_restore,
    // so the stroke below is made in unscaled units and "outline" stays a width in pixels whatever
    // s is.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    glyphPath(cr, glyph);
    cairo_restore(cr);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, ink());
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    if (glyph == "fist") { // the thumb over the fingers, and the gaps between the fingers
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, s, s);
        glyphPath(cr, "thumb");
        cairo_restore(cr);
        setColor(cr, shade(fill, -0.12));
        cairo_fill_preserve(cr);
        setColor(cr, ink());
        cairo_set_line_width(cr, outline);
        cairo_stroke(cr);
        cairo_set_line_width(cr, outline * 0.8);
        for (int i = 1; i < 4; ++i) {
            // The lines fall at -0.4, 0 and 0.4 of the half-size, midway between the knuckle
            // centres that glyphPath sets at -0.6, -0.2, 0.2 and 0.6. Moving the knuckles means
            // moving these too.
            const double x = cx + (-0.8 + i * 0.4) * s;
            cairo_move_to(cr, x, cy - 0.45 * s);
            cairo_line_to(cr, x, cy - 0.12 * s);
        }
        cairo_stroke(cr);
    }
    if (glyph == "bomb") { // the fuse and its spark
        cairo_set_line_width(cr, outline);
        setColor(cr, ink());
        // The fuse starts at 0.38, the middle of the bomb's cap, which spans 0.2 to 0.56, and at
        // the cap's top edge, -0.72. It ends above the unit box, so the spark reaches to about
        // 1.24 half-sizes over the centre.
        cairo_move_to(cr, cx + 0.38 * s, cy - 0.72 * s);
        cairo_curve_to(cr, cx + 0.5 * s, cy - 1.0 * s, cx + 0.75 * s, cy - 0.95 * s, cx + 0.8 * s, cy - 1.05 * s);
        cairo_stroke(cr);
        setColor(cr, rgbOf(paletteColor("energy")));
        cairo_arc(cr, cx + 0.82 * s, cy - 1.08 * s, 0.16 * s, 0, 2 * kPi);
        cairo_fill(cr);
    }
    if (glyph == "coin") {
        setColor(cr, ink(), 0.35);
        cairo_set_line_width(cr, outline * 0.8);
        cairo_arc(cr, cx, cy, s * 0.6, 0, 2 * kPi);
        cairo_stroke(cr);
    }
}

// Draws the body, its shadow and a highlight for one of the states "up", "hover", "down" and
// "disabled"; another value gets the plain "up" look. The size of the body is the same in all of
// them, so swapping the sprites does not make the button jump.
void drawButton(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const std::string state = text(sprite, "state", "up");
    Rgb c = rgbOf(paletteColor(text(sprite, "color", "water")));
    double alpha = 1;
    if (state == "hover")
        c = shade(c, 0.15);
    if (state == "disabled") {
        c = desaturate(c, 0.85);
        alpha = 0.6;
    }
    const double line = 3, shadow = 4, radius = number(sprite, "radius", 14);
    const bool down = state == "down";
    // Half the line width is kept free at the edge because a stroke is centred on its path. A
    // pressed body sits 2 px lower: its path starts at 3.5 instead of 1.5.
    const double top = down ? 2 + line / 2 : line / 2;
    // Room is left for the shadow and the outline. At h = 64 the body is 57 high, from 1.5 to 58.5
    // when up, and the shadow reaches 62.5.
    const double bodyH = h - shadow - line;
    // Everything is collected in a group and painted once with the alpha. Applying 0.6 to each
    // shape instead would let the shadow show through the body of a disabled button.
    cairo_push_group(cr);
    if (!down) { // the 4 px drop shadow under the body
        roundedRect(cr, line / 2, line / 2 + shadow, w - line, bodyH, radius);
        setColor(cr, ink(), 0.55);
        cairo_fill(cr);
    }
    roundedRect(cr, line / 2, top, w - line, bodyH, radius);
    fillGradient(cr, c, top, top + bodyH);
    setColor(cr, ink());
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // One soft highlight across the upper third.
    roundedRect(cr, line + 3, top + line, w - 2 * line - 6, bodyH * 0.33, radius * 0.6);
    setColor(cr, {1, 1, 1}, 0.28);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// A filled rounded box with a light border and a thinner dark line inside it. "alpha" reaches only
// the fill, so a see-through panel keeps its border at full strength.
void drawPanel(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb c = rgbOf(paletteColor(text(sprite, "color", "night")));
    const double line = 3, radius = number(sprite, "radius", 16);
    roundedRect(cr, line / 2, line / 2, w - line, h - line, radius);
    fillGradient(cr, c, 0, h, number(sprite, "alpha", 1), 0.08);
    setColor(cr, rgbOf(paletteColor("light")), 0.9);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // The inner line is inset by 5 px, past the inner edge of the 3 px border, and its corner
    // radius is reduced by 4 so that the two curves run roughly parallel.
    roundedRect(cr, line + 2, line + 2, w - 2 * line - 4, h - 2 * line - 4, radius - 4);
    setColor(cr, ink(), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The progress bar: a dark trough and a coloured fill, each made of a left cap, a middle that
// stretches and a right cap; caps are half circles with the outline on their outer side.
void drawBar(cairo_t* cr, const nlohmann::json& sprite, int w, int h, const std::string& part)
{
    const bool trough = text(sprite, "layer", "fill") == "back";
    const Rgb c = trough ? rgbOf(paletteColor("night")) : rgbOf(paletteColor(text(sprite, "color", "nature")));
    // The radius leaves room for the outer half of the outline. At h = 24 it is 10.5, so a left
    // cap 12 wide has its path 1.5 px from the left edge and the stroke just reaches the edge.
    const double line = 3, r = h / 2.0 - line / 2;
    cairo_new_path(cr);
    if (part == "barCapLeft") {
        // The circle's centre lies on the inner edge of the cap, at x = w here and at x = 0 for
        // the right one, so the curve meets the straight middle piece at its full height.
        cairo_arc(cr, w, h / 2.0, r, kPi / 2, 3 * kPi / 2);
        // The shape runs 1 px past the sprite on the joining side. Ending exactly at the edge
        // would risk a half-covered column of pixels, seen as a thin line between the pieces.
        cairo_line_to(cr, w + 1, line / 2);
        cairo_line_to(cr, w + 1, h - line / 2);
        cairo_close_path(cr);
    } else if (part == "barCapRight") {
        cairo_arc(cr, 0, h / 2.0, r, -kPi / 2, kPi / 2);
        cairo_line_to(cr, -1, h - line / 2);
        cairo_line_to(cr, -1, line / 2);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, -1, line / 2, w + 2, h - line);
    }
    fillGradient(cr, c, 0, h, 1, trough ? 0.05 : 0.25);
    // Drops the filled contour, which fillGradient has preserved. Stroking it would also draw the
    // vertical edge on the joining side.
    cairo_new_path(cr);
    // The outline only along the outer edge, so that pieces join without seams.
    setColor(cr, ink());
    cairo_set_line_width(cr, line);
    if (part == "barCapLeft") {
        cairo_arc(cr, w, h / 2.0, r, kPi / 2, 3 * kPi / 2);
        cairo_line_to(cr, w + 1, line / 2);
        // The arc runs from the bottom over the left to the top, so only its top end continues
        // into the short line; the bottom one needs a separate move.
        cairo_move_to(cr, w, h - line / 2);
        cairo_line_to(cr, w + 1, h - line / 2);
    } else if (part == "barCapRight") {
        cairo_arc(cr, 0, h / 2.0, r, -kPi / 2, kPi / 2);
        cairo_move_to(cr, 0, line / 2);
        cairo_line_to(cr, -1, line / 2);
    } else {
        cairo_move_to(cr, -1, line / 2);
        cairo_line_to(cr, w + 1, line / 2);
        cairo_move_to(cr, -1, h - line / 2);
        cairo_line_to(cr, w + 1, h - line / 2);
    }
    cairo_stroke(cr);
    if (!trough) { // the highlight stripe
        setColor(cr, {1, 1, 1}, 0.3);
        // In a cap the stripe covers only the half next to the middle piece, which keeps it away
        // from the rounded end. In the middle piece it spans the full width, so the three stripes
        // join into one.
        cairo_rectangle(cr, part == "barCapLeft" ? w * 0.5 : 0, h * 0.22,
                        part == "barCapMiddle" || part == "barFill" ? w : w * 0.5, h * 0.16);
        cairo_fill(cr);
    }
}

// Paints from back to front: glow, body, rim, highlight, glyph and badge. drawTileBreak calls this
// too, so changes to the plain look also show in the breaking animation.
void drawTile(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const bool on = sprite.value("on", false);
    const std::string colorName = text(sprite, "color", "physical");
    const bool stone = colorName == "stone";
    // Stone is a fixed grey handled here, not a palette name; passing "stone" to paletteColor
    // would throw.
    Rgb c = stone ? Rgb{0.55, 0.56, 0.58} : rgbOf(paletteColor(colorName));
    // The selected look is brighter and larger than the plain tile, inside a glow ring.
    if (on)
        c = shade(c, 0.22);
    // The margin alone makes the selected tile larger while the sprite's size stays the same. In a
    // 64 px sprite the body is 58 px wide when on and 50 px when off.
    const double line = 3, margin = on ? 3 : 7;
    const bool round = text(sprite, "shape", "square") == "circle";
    if (on) { // the glow ring of the highlighted tile
        const Rgb g = shade(c, 0.6);
        // The gradient reaches zero at half the width, so painting the whole canvas leaves the
        // corners clear. Its solid centre is covered by the body drawn next, and only the fading
        // part shows around it.
        cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2.0, h / 2.0, w * 0.3, w / 2.0, h / 2.0, w * 0.5);
        cairo_pattern_add_color_stop_rgba(glow, 0, g.r, g.g, g.b, 1);
        cairo_pattern_add_color_stop_rgba(glow, 0.55, g.r, g.g, g.b, 0.85);
        cairo_pattern_add_color_stop_rgba(glow, 1, g.r, g.g, g.b, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
    if (round) {
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - margin, 0, 2 * kPi);
    } else {
        roundedRect(cr, margin, margin, w - 2 * margin, h - 2 * margin, w * 0.18);
    }
    fillGradient(cr, c, margin, h - margin, 1, 0.25);
    setColor(cr, ink());
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    if (stone) { // cracks
        setColor(cr, ink(), 0.7);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, w * 0.3, margin + 2);
        cairo_line_to(cr, w * 0.42, h * 0.4);
        cairo_line_to(cr, w * 0.33, h * 0.58);
        cairo_move_to(cr, w * 0.42, h * 0.4);
        cairo_line_to(cr, w * 0.7, h * 0.55);
        cairo_line_to(cr, w - margin - 2, h * 0.5);
        cairo_move_to(cr, w * 0.6, h - margin - 2);
        cairo_line_to(cr, w * 0.62, h * 0.72);
        cairo_stroke(cr);
        // A stone tile ends here: rim, highlight, glyph and badge are skipped even if the sprite
        // names them.
        return;
    }
    if (on) { // a light rim inside the outline
        if (round)
            cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - margin - 3, 0, 2 * kPi);
        else
            roundedRect(cr, margin + 3, margin + 3, w - 2 * margin - 6, h - 2 * margin - 6, w * 0.14);
        setColor(cr, {1, 1, 1}, 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The highlight across the top.
    roundedRect(cr, margin + 5, margin + 4, w - 2 * margin - 10, (h - 2 * margin) * 0.3, w * 0.12);
    setColor(cr, {1, 1, 1}, 0.25);
    cairo_fill(cr);
    const std::string glyph = text(sprite, "glyph", "");
    if (!glyph.empty())
        drawGlyph(cr, glyph, w / 2.0, h / 2.0 + 1, (w - 2 * margin) * 0.3, {1, 1, 1}, 2.5);
    // A power-up's mark: a small badge in the upper right corner with a second glyph.
    const std::string badge = text(sprite, "badge", "");
    if (!badge.empty()) {
        // The centre is 11 px in from both edges of the body: the radius of 10 plus half of the 2
        // px outline. The badge thus touches the body's edges without crossing them.
        const double bx = w - margin - 11, by = margin + 11;
        cairo_arc(cr, bx, by, 10, 0, 2 * kPi);
        setColor(cr, rgbOf(paletteColor(text(sprite, "badgeColor", "light"))));
        cairo_fill_preserve(cr);
        setColor(cr, ink());
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        drawGlyph(cr, badge, bx, by, 6, {1, 1, 1}, 1.5);
    }
}

// The well under each cell: a dark rounded slot, lit gold for the chain-reaction background.
void drawWell(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    // Unlit, the slot is the night colour made darker with a slightly lighter rim; lit, both fill
    // and rim come from the energy colour, and the fill lets a little of the background through.
    const bool lit = sprite.value("lit", false);
    const Rgb c = lit ? rgbOf(paletteColor("energy")) : shade(rgbOf(paletteColor("night")), -0.25);
    roundedRect(cr, 2, 2, w - 4, h - 4, w * 0.2);
    fillGradient(cr, c, 2, h - 2, lit ? 0.9 : 1, 0.1);
    setColor(cr, lit ? shade(c, 0.5) : shade(rgbOf(paletteColor("night")), 0.12), 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Ice over a frozen tile: translucent blue with facets and a shine; "broken" adds cracks.
void drawIce(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb ice{0.72, 0.9, 1.0};
    roundedRect(cr, 3, 3, w - 6, h - 6, w * 0.18);
    // The alpha of 0.62 lets the tile underneath show through; the rim stroked after it is opaque,
    // so the block keeps a clear edge.
    fillGradient(cr, ice, 3, h - 3, 0.62, 0.15);
    setColor(cr, {0.92, 0.98, 1}, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    setColor(cr, {1, 1, 1}, 0.55);
    cairo_move_to(cr, w * 0.14, h * 0.5);
    cairo_line_to(cr, w * 0.3, h * 0.16);
    cairo_line_to(cr, w * 0.44, h * 0.16);
    cairo_line_to(cr, w * 0.22, h * 0.62);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.6, h * 0.84);
    cairo_line_to(cr, w * 0.84, h * 0.48);
    cairo_line_to(cr, w * 0.86, h * 0.6);
    cairo_line_to(cr, w * 0.7, h * 0.84);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (sprite.value("broken", false)) {
        setColor(cr, ink(), 0.85);
        cairo_set_line_width(cr, 2.5);
        // Five cracks run out from the centre, each with its own move so that they stay separate
        // lines. One stroke covers them all, so the translucent ink does not get darker where they
        // meet.
        cairo_move_to(cr, w * 0.5, h * 0.5);
        cairo_line_to(cr, w * 0.2, h * 0.2);
        cairo_move_to(cr, w * 0.5, h * 0.5);
        cairo_line_to(cr, w * 0.88, h * 0.3);
        cairo_move_to(cr, w * 0.5, h * 0.5);
        cairo_line_to(cr, w * 0.42, h * 0.92);
        cairo_move_to(cr, w * 0.5, h * 0.5);
        cairo_line_to(cr, w * 0.12, h * 0.7);
        cairo_move_to(cr, w * 0.5, h * 0.5);
        cairo_line_to(cr, w * 0.8, h * 0.86);
        cairo_stroke(cr);
    }
}

// A double-headed arrow across the sprite, pointing left and right; "t" pulses its reach.
void arrowPath(cairo_t* cr, int w, int h, double reach)
{
    // The head's length and the shaft's thickness depend on the height alone; "reach" moves only
    // the tips. For w = 64, h = 24 and reach 0.92, half is 29.44, so the tips are at 2.56 and
    // 61.44 with heads 10.8 long. The width times reach must exceed 0.9 of the height, or the two
    // heads overlap.
    const double cy = h / 2.0, half = w / 2.0 * reach, head = h * 0.45, shaft = h * 0.16;
    cairo_move_to(cr, w / 2.0 - half, cy);
    cairo_line_to(cr, w / 2.0 - half + head, cy - head * 0.8);
    cairo_line_to(cr, w / 2.0 - half + head, cy - shaft);
    cairo_line_to(cr, w / 2.0 + half - head, cy - shaft);
    cairo_line_to(cr, w / 2.0 + half - head, cy - head * 0.8);
    cairo_line_to(cr, w / 2.0 + half, cy);
    cairo_line_to(cr, w / 2.0 + half - head, cy + head * 0.8);
    cairo_line_to(cr, w / 2.0 + half - head, cy + shaft);
    cairo_line_to(cr, w / 2.0 - half + head, cy + shaft);
    cairo_line_to(cr, w / 2.0 - half + head, cy + head * 0.8);
    cairo_close_path(cr);
}

// Picks one of three looks by "style"; a value other than "pulse" or "active" gets the tile look.
// "pulse" ignores "t" and is a still picture.
void drawArrows(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double t = number(sprite, "t", 0);
    const std::string style = text(sprite, "style", "tile");
    if (style == "pulse") { // the bright preview and pulse: a glowing arrow
        cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.9);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.6, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        arrowPath(cr, w, h, 0.92);
        setColor(cr, {1, 1, 1});
        cairo_fill_preserve(cr);
        setColor(cr, rgbOf(paletteColor("energy")));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        return;
    }
    if (style == "active") { // the arrow flaring as its beam fires
        // Over the phase the arrow stretches from 0.7 to the full width while its alpha falls from
        // 1 to 0.4, so the last frame is still faintly visible.
        const double reach = 0.7 + 0.3 * t;
        arrowPath(cr, w, h, reach);
        setColor(cr, shade(rgbOf(paletteColor("energy")), 0.4), 1 - 0.6 * t);
        cairo_fill_preserve(cr);
        setColor(cr, ink(), 1 - 0.6 * t);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        return;
    }
    // On the tile: white arrows with an ink outline that breathe in and out.
    const double reach = 0.84 + 0.08 * std::sin(t * 2 * kPi);
    arrowPath(cr, w, h, reach);
    setColor(cr, {1, 1, 1}, 0.95);
    cairo_fill_preserve(cr);
    setColor(cr, ink());
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// The beam of a fired arrow: a hot streak whose head is on the right, its tail fading left.
void drawBlast(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double t = number(sprite, "t", 0);
    // The streak thins from 0.42 to 0.22 of the height as "t" goes from 0 to 1.
    const double cy = h / 2.0, thick = h * (0.42 - 0.2 * t);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    // The left end is fully transparent for every "t"; the other two stops lose half their
    // strength over the phase, so the streak cools while its tail stays soft.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.82, 0.25, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 0.86, 0.3, 0.85 * (1 - 0.5 * t));
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 1 - 0.5 * t);
    roundedRect(cr, 0, cy - thick / 2, w, thick, thick / 2);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // A white core a third as thick covers the right 55 percent. It fades less than the streak,
    // down to 0.6, and so remains the brightest part.
    roundedRect(cr, w * 0.45, cy - thick / 6, w * 0.55, thick / 3, thick / 6);
    setColor(cr, {1, 1, 1}, 1 - 0.4 * t);
    cairo_fill(cr);
}

// A tile breaking: a flash ring that widens while shards fly out and fade ("t" 0 to 1).
void drawShatter(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double t = number(sprite, "t", 0);
    const Rgb c = rgbOf(paletteColor(text(sprite, "color", "light")));
    const double cx = w / 2.0, cy = h / 2.0;
    // The ring thins from 7 px to 1 px while its radius grows from 0.18 to 0.48 of the width; the
    // added 1 keeps the line from vanishing before its alpha does.
    cairo_set_line_width(cr, 6 * (1 - t) + 1);
    cairo_arc(cr, cx, cy, w * (0.18 + 0.3 * t), 0, 2 * kPi);
    setColor(cr, {1, 1, 1}, 0.9 * (1 - t));
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        // Shards sit 45 degrees apart, turned by 0.3 so that none flies exactly along an axis.
        // They move out from 0.12 to 0.48 of the width and shrink to 40 percent of their size.
        const double a = i * kPi / 4 + 0.3, r = w * (0.12 + 0.36 * t), size = w * 0.09 * (1 - 0.6 * t);
        cairo_save(cr);
        cairo_translate(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        // Each shard starts at its own direction's angle and spins 3 radians during the phase, so
        // the eight do not look like copies of one another.
        cairo_rotate(cr, a + t * 3);
        cairo_move_to(cr, -size, -size * 0.6);
        cairo_line_to(cr, size, -size * 0.2);
        cairo_line_to(cr, -size * 0.2, size);
        cairo_close_path(cr);
        cairo_restore(cr);
        // White and coloured shards alternate. Their fill ends at alpha 0.1 while the outline ends
        // at 0.
        setColor(cr, i % 2 ? c : Rgb{1, 1, 1}, 1 - t * 0.9);
        cairo_fill_preserve(cr);
        setColor(cr, ink(), 1 - t);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// A coin collected: the coin turns on its axis and rises, then bursts into a sparkle.
void drawCoinSpin(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double t = number(sprite, "t", 0);
    const Rgb coin = rgbOf(paletteColor("coin"));
    // The radius holds at 0.3 of the width until t = 0.75 and then shrinks: at t = 1 the factor is
    // 1 - 0.25 * 2.5 = 0.375. The factor is 1 at the switch, so there is no jump.
    const double cx = w / 2.0, cy = h / 2.0 - t * h * 0.2, r = w * 0.3 * (t < 0.75 ? 1 : 1 - (t - 0.75) * 2.5);
    // The cosine plays the turning coin's visible width. It is zero at t = 0.2, 0.6 and 1, where
    // the 0.15 keeps a thin edge in view; a horizontal scale of 0 would also make cairo's matrix
    // unusable.
    const double squash = std::abs(std::cos(t * 2.5 * kPi)) * 0.85 + 0.15;
    if (r > 1) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, squash, 1);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        // The squash is undone before filling and stroking, so the outline has the same thickness
        // all round instead of thinning at the sides.
        cairo_restore(cr);
        fillGradient(cr, coin, cy - r, cy + r, 1, 0.25);
        setColor(cr, ink());
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    if (t > 0.5) { // the sparkle
        // k restarts the phase for the second half, from 0 at t = 0.5 to 1 at the end.
        const double k = (t - 0.5) * 2;
        for (int i = 0; i < 6; ++i) {
            const double a = i * kPi / 3, d = w * (0.1 + 0.3 * k);
            // The dots move out from 0.1 to 0.4 of the width and shrink from 0.048 to 0.008 of it.
            // Starting the factor at 1.2 instead of 1 keeps the radius above zero in the last
            // frame.
            cairo_arc(cr, cx + d * std::cos(a), cy + d * std::sin(a), w * 0.04 * (1.2 - k), 0, 2 * kPi);
            setColor(cr, shade(coin, 0.5), 1 - k * 0.8);
            cairo_fill(cr);
        }
    }
}

// A tile that failed its attack: the plain tile cracks and its halves drop apart and fade.
void drawTileBreak(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double t = number(sprite, "t", 0);
    // Works on a copy so that the caller's object stays as it is; the selected look is switched
    // off, which leaves out the glow and the larger body.
    nlohmann::json tile = sprite;
    tile["on"] = false;
    for (int half = 0; half < 2; ++half) {
        cairo_save(cr);
        const double dir = half ? 1 : -1;
        // The clip is set before the move and the turn, so it stays fixed to one half of the
        // canvas while the tile is shifted behind it.
        cairo_rectangle(cr, half ? w / 2.0 : 0, 0, w / 2.0, h);
        cairo_clip(cr);
        // The sideways shift grows evenly with "t" but the drop with its square, which looks like
        // falling: at t = 0.5 it is 0.075 of the height, at t = 1 it is 0.3.
        cairo_translate(cr, w / 2.0 + dir * t * w * 0.18, h / 2.0 + t * t * h * 0.3);
        cairo_rotate(cr, dir * t * 0.5);
        // Moving the origin back by half the size makes the turn pivot on the tile's centre
        // instead of its corner.
        cairo_translate(cr, -w / 2.0, -h / 2.0);
        // Grouped so that the tile fades as one picture; its body, highlight and glyph overlap and
        // would otherwise show through each other.
        cairo_push_group(cr);
        drawTile(cr, tile, w, h);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 1 - t * 0.85);
        cairo_restore(cr);
    }
    if (t < 0.6) { // the crack
        setColor(cr, ink(), 1 - t);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, w / 2.0, 6);
        cairo_line_to(cr, w * 0.44, h * 0.35);
        cairo_line_to(cr, w * 0.56, h * 0.6);
        cairo_line_to(cr, w / 2.0, h - 6);
        cairo_stroke(cr);
    }
}

// The selection line's segment: a bright cord with a glow, light pulses running along it.
void drawSegment(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double t = number(sprite, "t", 0);
    const double cy = h / 2.0;
    // Three bands of shrinking height lie on top of each other: the translucent glow, the ink edge
    // and the white core.
    roundedRect(cr, 0, cy - h * 0.42, w, h * 0.84, h * 0.42);
    setColor(cr, rgbOf(paletteColor("premium")), 0.35);
    cairo_fill(cr);
    roundedRect(cr, 2, cy - h * 0.24, w - 4, h * 0.48, h * 0.24);
    setColor(cr, ink(), 0.9);
    cairo_fill(cr);
    roundedRect(cr, 4, cy - h * 0.14, w - 8, h * 0.28, h * 0.14);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        // The pulses are a third of the length apart and wrap at the end: at t = 0.5 they stand at
        // 0.5, 0.83 and 0.17 of the width. t = 1 gives the same positions as t = 0, so the
        // animation loops.
        const double x = std::fmod(t + i / 3.0, 1.0) * w;
        cairo_arc(cr, x, cy, h * 0.2, 0, 2 * kPi);
        setColor(cr, rgbOf(paletteColor("energy")), 0.9);
        cairo_fill(cr);
    }
}

// The cursor at the chain's end: a glowing ring with four sparks that turn with "t".
void drawCursor(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double t = number(sprite, "t", 0);
    const double cx = w / 2.0, cy = h / 2.0, r = w * 0.3;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, w / 2.0);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.75);
    // These numbers are the palette's "premium" colour written out, so a change of that entry has
    // to be repeated here for the glow to match the ring.
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.13, 0.83, 0.93, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setColor(cr, {1, 1, 1});
    cairo_set_line_width(cr, 5);
    // The same circle is stroked twice, 5 px white and then 2 px coloured on top, which leaves a
    // white rim of 1.5 px on either side.
    cairo_stroke_preserve(cr);
    setColor(cr, rgbOf(paletteColor("premium")));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // A whole phase turns the sparks by only a quarter circle. With four equal sparks the end
        // looks just like the start, so the loop is seamless with the fewest frames.
        const double a = t * kPi / 2 + i * kPi / 2;
        cairo_save(cr);
        cairo_translate(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        cairo_scale(cr, w * 0.09, w * 0.09);
        glyphPath(cr, "star4");
        cairo_restore(cr);
        setColor(cr, rgbOf(paletteColor("energy")));
        cairo_fill(cr);
    }
}

// The tutor's hand: a white glove pointing up with its index finger; "down" presses, with a ring.
void drawHand(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const bool down = sprite.value("down", false);
    // The hand is laid out on a 64-unit square and scaled by the shorter side. It is anchored at
    // the top left, so a sprite that is not square has its spare room at the right or the bottom.
    const double s = std::min(w, h) / 64.0;
    if (down) {
        // The ring is drawn first so that the hand covers part of it. Its centre x of 24 is the
        // middle of the index finger, which spans 18 to 30.
        cairo_arc(cr, 24 * s, 15 * s, 13 * s, 0, 2 * kPi);
        setColor(cr, rgbOf(paletteColor("energy")), 0.9);
        cairo_set_line_width(cr, 3 * s);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_scale(cr, s, s);
    if (down)
        cairo_translate(cr, 0, 3);
    roundedRect(cr, 18, 8, 12, 30, 6);            // the index finger
    cairo_new_sub_path(cr);
    roundedRect(cr, 14, 30, 34, 28, 10);          // the palm and folded fingers
    cairo_new_sub_path(cr);
    roundedRect(cr, 6, 34, 14, 10, 5);            // the thumb
    cairo_restore(cr);
    setColor(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    setColor(cr, ink());
    cairo_set_line_width(cr, 3 * s);
    cairo_stroke(cr);
    setColor(cr, ink(), 0.6);
    cairo_set_line_width(cr, 2 * s);
    for (const double x : {31.0, 38.0}) {
        // The scale is gone by now, so these lines multiply by s themselves, and their y values
        // carry the same 3 units of pressing as the translation above.
        cairo_move_to(cr, x * s, (down ? 36 : 33) * s);
        cairo_line_to(cr, x * s, (down ? 44 : 41) * s);
    }
    cairo_stroke(cr);
}

// A round badge (the bomb countdown's back).
void drawBadge(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb c = rgbOf(paletteColor(text(sprite, "color", "danger")));
    // The 2 px inset holds the outer half of the 3 px outline, with half a pixel to spare.
    cairo_arc(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 2, 0, 2 * kPi);
    fillGradient(cr, c, 0, h, 1, 0.2);
    setColor(cr, ink());
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The game's mark, its icon: a chunky robot head in bold flat shapes, drawn in a square of any
// size. Outlines grow with the square (3 px at 64); details a small icon would blur into noise
// (the bolts, the mouth grille, the eyes' glow) are left out below 32 px.
void drawRobotHead(cairo_t* cr, int w, int h)
{
    const double s = std::min(w, h);
    // Below 21 px the line stays at 1 px, since a thinner one would be washed out by antialiasing.
    const double line = std::max(1.0, s / 21.0);
    const bool detailed = s >= 32;
    const Rgb metal = shade(rgbOf(paletteColor("steel")), 0.28);
    const Rgb visor = rgbOf(paletteColor("night"));
    const Rgb eye = rgbOf(paletteColor("premium"));
    const Rgb spark = rgbOf(paletteColor("energy"));
    // Centres the square in the sprite. This shift and the line caps set below are not undone
    // here; drawSprite's save and restore around the call does that.
    cairo_translate(cr, (w - s) / 2, (h - s) / 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Strokes and uses up the current path, so every contour has to be built anew before a call
    // unless fillGradient has just preserved it.
    const auto outline = [&](double width) {
        setColor(cr, ink());
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };

    // The antenna: a stem up from the head's crown to an energy-yellow ball.
    cairo_move_to(cr, s * 0.5, s * 0.26);
    cairo_line_to(cr, s * 0.5, s * 0.14);
    setColor(cr, ink());
    cairo_set_line_width(cr, std::max(line * 1.6, s * 0.07));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The minimum takes over below about 29 px: at 16 px the plain factor would give a radius of
    // only 1.2.
    const double ball = std::max(s * 0.075, 2.2); // still a ball, not a dot, at 16 px
    cairo_arc(cr, s * 0.5, s * 0.115, ball, 0, 2 * kPi);
    fillGradient(cr, spark, s * 0.115 - ball, s * 0.115 + ball, 1, 0.2);
    outline(detailed ? line : line * 0.6);

    // The ears: rounded bolts on either side, behind the head.
    for (const double x : {0.06, 0.8}) {
        roundedRect(cr, s * x, s * 0.45, s * 0.14, s * 0.24, s * 0.05);
        fillGradient(cr, shade(metal, -0.2), s * 0.45, s * 0.69, 1, 0.15);
        outline(line);
    }

    // The head: a rounded box of light steel with its shadow along the bottom and one highlight.
    const double hx = s * 0.14, hy = s * 0.24, hw = s * 0.72, hh = s * 0.68, hr = s * 0.16;
    roundedRect(cr, hx, hy, hw, hh, hr);
    fillGradient(cr, metal, hy, hy + hh, 1, 0.12);
    // The head's path is thrown away and built twice more: once as the clip for the shadow and
    // once, after shadow and highlight, for the outline. Outlining at this point would let both of
    // them paint over the line.
    cairo_new_path(cr);
    cairo_save(cr);
    roundedRect(cr, hx, hy, hw, hh, hr);
    // The clip trims the square-cornered shadow band to the head's rounded corners; the restore
    // below lifts it again.
    cairo_clip(cr);
    cairo_rectangle(cr, hx, hy + hh * 0.8, hw, hh * 0.2);
    setColor(cr, ink(), 0.25);
    cairo_fill(cr);
    cairo_restore(cr);
    roundedRect(cr, hx + s * 0.05, hy + s * 0.035, hw - s * 0.1, s * 0.08, s * 0.04);
    setColor(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
    roundedRect(cr, hx, hy, hw, hh, hr);
    outline(line);

    // The visor: a big dark window with two glowing eyes.
    const double vx = s * 0.22, vy = s * 0.38, vw = s * 0.56, vh = s * 0.3;
    roundedRect(cr, vx, vy, vw, vh, s * 0.1);
    fillGradient(cr, visor, vy, vy + vh, 1, 0.1);
    outline(line);
    for (const double x : {0.375, 0.625}) {
        const double cx = s * x, cy = s * 0.53, r = s * 0.075;
        if (detailed) {
            // The glow starts at the eye's own radius, at alpha 0.55, and fades out at 1.9 times
            // that. The solid inner part is hidden by the eye painted over it.
            cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r, cx, cy, r * 1.9);
            cairo_pattern_add_color_stop_rgba(glow, 0, eye.r, eye.g, eye.b, 0.55);
            cairo_pattern_add_color_stop_rgba(glow, 1, eye.r, eye.g, eye.b, 0);
            cairo_set_source(cr, glow);
            cairo_arc(cr, cx, cy, r * 1.9, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
        }
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        fillGradient(cr, eye, cy - r, cy + r, 1, 0.25);
        // The eyes have no outline, so nothing uses up the path that fillGradient keeps; left in
        // place, it would be joined to the glint and filled white with it.
        cairo_new_path(cr);
        if (detailed) { // the glint
            cairo_arc(cr, cx - r * 0.3, cy - r * 0.35, r * 0.3, 0, 2 * kPi);
            setColor(cr, {1, 1, 1}, 0.9);
            cairo_fill(cr);
        }
    }
    if (!detailed)
        return;

    // The mouth grille and the bolts at the head's lower corners.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        // The bars stand at 0.38, 0.46, 0.54 and 0.62, evenly about the middle. They are gathered
        // into one path and stroked together.
        const double x = s * (0.38 + i * 0.08);
        cairo_move_to(cr, x, s * 0.76);
        cairo_line_to(cr, x, s * 0.82);
    }
    outline(line * 0.9);
    for (const double x : {0.24, 0.76}) {
        cairo_arc(cr, s * x, s * 0.8, s * 0.035, 0, 2 * kPi);
        fillGradient(cr, shade(metal, 0.25), s * 0.765, s * 0.835, 1, 0.2);
        outline(line * 0.6);
    }
}

// Particle textures: white, so that the emitter's colours tint them.
void drawDot(cairo_t* cr, int w, int h)
{
    // Opaque at the centre, still 0.8 at a third of the way and clear at half the width, so the
    // dot has a firm core and no visible edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void drawSpark(cairo_t* cr, int w, int h)
{
    // The soft dot serves as the glow under the spikes.
    drawDot(cr, w, h);
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2 + kPi / 4 * (i % 2);
        cairo_save(cr);
        cairo_rotate(cr, a);
        // Each spike is a thin petal from the tip, half a width out, to the centre and back. The
        // inner restore undoes only the rotation; the path is kept, and all four are filled
        // together.
        cairo_move_to(cr, 0, -w / 2.0);
        cairo_curve_to(cr, w * 0.06, -w * 0.1, w * 0.06, -w * 0.06, 0, 0);
        cairo_curve_to(cr, -w * 0.06, -w * 0.06, -w * 0.06, -w * 0.1, 0, -w / 2.0);
        cairo_restore(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawRing(cairo_t* cr, int w, int h)
{
    // A wide translucent stroke under a narrow opaque one on the same circle gives the ring soft
    // edges. The outer rim ends at 0.42 of the width, inside the sprite.
    cairo_set_line_width(cr, w * 0.12);
    cairo_arc(cr, w / 2.0, h / 2.0, w * 0.36, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, w * 0.06);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_stroke(cr);
}

/// A hex nut of shaded steel with a dark outline and its hole, thrown out when a robot blows up.
void drawNut(cairo_t* cr, int w, int h)
{
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.42;
    // With an empty path the first cairo_line_to acts as a move, so the loop needs no special case
    // for its first corner. A leftover point would add a stray line to the hexagon.
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        const double a = kPi / 6 + i * kPi / 3;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    // The gradient runs from the top left corner to the bottom right, light to dark, as if lit
    // from above. The steel tones are fixed numbers, so palette changes do not reach them.
    cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(metal, 0, 0.86, 0.88, 0.92);
    cairo_pattern_add_color_stop_rgb(metal, 0.55, 0.55, 0.59, 0.66);
    cairo_pattern_add_color_stop_rgb(metal, 1, 0.32, 0.35, 0.42);
    cairo_set_source(cr, metal);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(metal);
    cairo_set_line_width(cr, std::max(1.5, w * 0.07));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.12, 0.13, 0.19);
    cairo_stroke(cr);
    // The hole is an opaque dark disc painted over the steel, not a cut-out: the background does
    // not show through it.
    cairo_arc(cr, cx, cy, r * 0.38, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.17, 0.19, 0.27);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, w * 0.05));
    cairo_set_source_rgb(cr, 0.12, 0.13, 0.19);
    cairo_stroke(cr);
}

// The glow behind a newly won item: soft rays of a colour turning about the centre, fading out
// towards the edge.
void drawPinWheel(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb c = rgbOf(paletteColor(text(sprite, "color", "energy")));
    // A fraction is cut off, and a count of zero or less skips the loop, so nothing is divided by
    // it and the picture stays empty.
    const int rays = static_cast<int>(number(sprite, "rays", 12));
    const double cx = w / 2.0, cy = h / 2.0, reach = std::min(w, h) / 2.0;
    cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, reach * 0.1, cx, cy, reach);
    cairo_pattern_add_color_stop_rgba(fade, 0, c.r, c.g, c.b, 0.85);
    cairo_pattern_add_color_stop_rgba(fade, 1, c.r, c.g, c.b, 0);
    for (int i = 0; i < rays; ++i) {
        // Each ray fills 55 percent of its share of the circle. With 12 rays the pitch is 30
        // degrees, so a ray is 16.5 degrees wide and the gap 13.5.
        const double a = 2 * kPi * i / rays, half = kPi / rays * 0.55;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, reach, a - half, a + half);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, fade);
    // The wedges form one path and are filled in a single pass, so the translucent colour does not
    // pile up where they meet at the centre.
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
}

} // namespace

// Returns the colour as 0xAARRGGBB. Names are looked up first; a seven-character "#RRGGBB" string
// is then read as hex and made opaque, so "#102030" gives 0xFF102030. The table is built on the
// first call and reused.
std::uint32_t paletteColor(const std::string& name)
{
    static const std::map<std::string, std::uint32_t> palette = {
        {"ink", 0xFF1E2230},     {"night", 0xFF2B3145},  {"steel", 0xFF5B6478},   {"light", 0xFFF2F4F8},
        {"physical", 0xFFE5484D}, {"fire", 0xFFF2771A},   {"water", 0xFF2F8FE8},   {"nature", 0xFF3FB950},
        {"defense", 0xFF8FA3BF},  {"energy", 0xFFFFD23F}, {"fusion", 0xFFA371F7},  {"coin", 0xFFF5B301},
        {"premium", 0xFF22D3EE},  {"danger", 0xFFFF3B30},
    };
    const auto it = palette.find(name);
    if (it != palette.end())
        return it->second;
    if (name.size() == 7 && name[0] == '#')
        return 0xFF000000u | static_cast<std::uint32_t>(std::stoul(name.substr(1), nullptr, 16));
    throw std::runtime_error("unknown colour: " + name);
}

// Draws one sprite at the context's current origin. Kinds named here are tested before the other
// drawers, so one of those cannot replace them by using the same name.
void drawSprite(cairo_t* cr, const nlohmann::json& sprite, int width, int height)
{
    const std::string kind = text(sprite, "draw", "");
    // The routines change the transform, colour, line width and caps freely and rely on this pair
    // of save and restore to give the caller its state back.
    cairo_save(cr);
    if (kind == "button")
        drawButton(cr, sprite, width, height);
    else if (kind == "panel")
        drawPanel(cr, sprite, width, height);
    else if (kind == "barCapLeft" || kind == "barCapRight" || kind == "barFill")
        drawBar(cr, sprite, width, height, kind);
    else if (kind == "tile")
        drawTile(cr, sprite, width, height);
    else if (kind == "well")
        drawWell(cr, sprite, width, height);
    else if (kind == "ice")
        drawIce(cr, sprite, width, height);
    else if (kind == "arrows")
        drawArrows(cr, sprite, width, height);
    else if (kind == "blast")
        drawBlast(cr, sprite, width, height);
    else if (kind == "shatter")
        drawShatter(cr, sprite, width, height);
    else if (kind == "coinSpin")
        drawCoinSpin(cr, sprite, width, height);
    else if (kind == "tileBreak")
        drawTileBreak(cr, sprite, width, height);
    else if (kind == "segment")
        drawSegment(cr, sprite, width, height);
    else if (kind == "cursor")
        drawCursor(cr, sprite, width, height);
    else if (kind == "hand")
        drawHand(cr, sprite, width, height);
    else if (kind == "badge")
        drawBadge(cr, sprite, width, height);
    else if (kind == "glyph")
        drawGlyph(cr, text(sprite, "glyph", "star"), width / 2.0, height / 2.0, std::min(width, height) * 0.42,
                  rgbOf(paletteColor(text(sprite, "color", "light"))), 3);
    else if (kind == "dot")
        drawDot(cr, width, height);
    else if (kind == "spark")
        drawSpark(cr, width, height);
    else if (kind == "ring")
        drawRing(cr, width, height);
    else if (kind == "nut")
        drawNut(cr, width, height);
    else if (kind == "pinWheel")
        drawPinWheel(cr, sprite, width, height);
    else if (kind == "robotHead")
        drawRobotHead(cr, width, height);
    else if (drawRobotSprite(cr, kind, sprite, width, height))
        ;
    else if (drawBattleFxSprite(cr, kind, sprite, width, height))
        ;
    else if (drawHudSprite(cr, kind, sprite, width, height))
        ;
    else if (drawMapSprite(cr, kind, sprite, width, height))
        ;
    else if (drawMenuSceneSprite(cr, kind, sprite, width, height))
        ;
    else if (drawStoreSprite(cr, kind, sprite, width, height))
        ;
    else if (drawBotLabSprite(cr, kind, sprite, width, height))
        ;
    else if (drawEquipmentSprite(cr, kind, sprite, width, height))
        ;
    else
        throw std::runtime_error("unknown drawing: " + kind);
    // Reached only when a routine has taken the kind. The drawers with empty branches return true
    // to end the chain, so the first that accepts a kind wins and their order matters if two share
    // a name.
    cairo_restore(cr);
}

} // namespace arttool
