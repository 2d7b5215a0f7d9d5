/*
 * Draws large battle pictures: words, screen-edge vignettes, glows, ray bursts, ribbons, stars and
 * pills. One entry point picks the drawing by its kind and hands over the sprite's JSON, from
 * which each drawing takes its colours and measures, with defaults for the optional ones. Shapes
 * are built back to front on the same cairo context, usually as a path that is filled with a
 * gradient, kept, and then stroked in ink. What varies from ray to ray or point to point comes
 * from fixed sine terms, so the same sprite gives the same shape each time.
 */
#include "BattleFxDrawing.hpp"

#include <algorithm>
#include <cmath>

#include "ArtDrawing.hpp"
#include "CairoPaint.hpp"
#include "SpriteValues.hpp"

namespace arttool {

namespace {

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha)
{
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

// Strokes the current path in ink and uses it up, so it comes last for a shape. Half the width
// falls outside the path, which is why the callers keep their shapes in from the picture's edge.
void outline(cairo_t* cr, double width)
{
    setColor(cr, rgb("ink"));
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

/// Fills the current path with a vertical gradient from `top` to `bottom` and keeps the path.
void fillTopToBottom(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(p, 0, top, 1);
    addStop(p, 1, bottom, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern it uses as source, so ours can be dropped
    // at once.
    cairo_pattern_destroy(p);
}

// The countdown's words. The type is measured at a trial size and then laid out again scaled
// and centred, so that any word fills its box inside the outline and the shadow.
void drawWord(cairo_t* cr, const nlohmann::json& sprite, double w, double h)
{
    const std::string word = text(sprite, "text", "");
    const Rgb top = rgb(text(sprite, "color", "energy"));
    const Rgb bottom =
        sprite.contains("colorBottom") ? rgb(sprite.at("colorBottom").get<std::string>()) : shade(top, -0.15);
    const double slant = number(sprite, "slant", 0), condense = number(sprite, "condense", 1);
    const double line = number(sprite, "outline", h * 0.085), drop = line * 0.55;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 100);
    cairo_matrix_t lean;
    // The matrix gives x' = condense * x - slant * y. Cairo's y grows downwards, so a positive
    // slant leans the tops to the right: at slant 0.2 a point 100 above the baseline moves 20 to
    // the right.
    cairo_matrix_init(&lean, condense, 0, -slant, 1, 0, 0);
    // Adds the word's outline to the current path with its origin at (x, y). Restoring the context
    // brings back the old matrix but keeps the path, so the strokes that follow have their width
    // in picture pixels and are neither scaled nor slanted.
    const auto wordPath = [&](double x, double y, double scale) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_transform(cr, &lean);
        cairo_move_to(cr, 0, 0);
        cairo_text_path(cr, word.c_str());
        cairo_restore(cr);
    };
    wordPath(0, 0, 1);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    // The trial outline must be dropped, or it would be drawn along with the shadow.
    cairo_new_path(cr);
    // An empty word or one of spaces only has no extent. Leaving here avoids a division by zero
    // and keeps the picture blank.
    if (x1 <= x0 || y1 <= y0)
        return;
    const double margin = line / 2 + 2;
    // The tighter of the two directions sets the size. In a box of 400 x 100 with an outline of
    // 10, the shadow drops 5.5 and the margin is 7, leaving 386 x 80.5; a word measured at 300 x
    // 75 is scaled by 80.5 / 75, about 1.07.
    const double s = std::min((w - 2 * margin) / (x1 - x0), (h - 2 * margin - drop) / (y1 - y0));
    // Centres the drawn extent and not the text origin, hence the subtraction of x0 and y0. In the
    // same example the glyphs run from 7 to 87.5 and the shadow ends at 93, with the margin of 7
    // left below it.
    const double ox = (w - (x1 - x0) * s) / 2 - x0 * s, oy = (h - drop - (y1 - y0) * s) / 2 - y0 * s;
    const double glyphTop = oy + y0 * s, glyphBottom = oy + y1 * s;

    // The drop shadow, then the ink outline, a pale rim inside it and the gradient face.
    wordPath(ox, oy + drop, s);
    setColor(cr, rgb("ink"), 0.55);
    cairo_fill_preserve(cr);
    setColor(cr, rgb("ink"), 0.55);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Both strokes are centred on the glyph's edge and the face then covers their inner halves, so
    // this order is what makes the rings. With an outline of 10, ink reaches 5 outwards, and the
    // pale stroke takes the first 2 of it and leaves 3 of ink.
    wordPath(ox, oy, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, rgb("ink"));
    cairo_set_line_width(cr, line);
    cairo_stroke_preserve(cr);
    setColor(cr, shade(top, 0.75));
    cairo_set_line_width(cr, line * 0.4);
    cairo_stroke_preserve(cr);
    fillTopToBottom(cr, shade(top, 0.12), bottom, glyphTop, glyphBottom);
    // The gloss: a light band over the upper part of the face, and a shade along its foot.
    cairo_save(cr);
    // Takes over the path that the gradient fill kept, so that the two plain rectangles below show
    // only within the letters. The restore at the end lifts the clip again.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, glyphTop, w, (glyphBottom - glyphTop) * 0.42);
    setColor(cr, {1, 1, 1}, 0.22);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, glyphTop + (glyphBottom - glyphTop) * 0.84, w, (glyphBottom - glyphTop) * 0.16);
    setColor(cr, rgb("ink"), 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Pictures stretched over the whole screen are drawn in a box of -1..1 on both axes, so that
// their shapes follow the screen's proportions.
void unitBox(cairo_t* cr, double w, double h)
{
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
}

// Darkens or tints the edges of a screen-wide picture and leaves its middle clear, then adds a
// coloured rim and rays if asked. The box is scaled unevenly, so circles here come out as ellipses
// on a wide screen.
void drawVignette(cairo_t* cr, const nlohmann::json& sprite, double w, double h)
{
    const Rgb c = rgb(text(sprite, "color", "ink"));
    const double alpha = number(sprite, "alpha", 0.8), inner = number(sprite, "inner", 0.5);
    cairo_save(cr);
    unitBox(cr, w, h);
    // The outer radius, the root of 2, is the distance to a corner of the unit box. Inside `inner`
    // the picture stays transparent; with the defaults the tint reaches an alpha of about 0.5 at
    // the middle of a side and 0.8 in the corners.
    cairo_pattern_t* edge = cairo_pattern_create_radial(0, 0, inner, 0, 0, std::sqrt(2.0));
    addStop(edge, 0, c, 0);
    addStop(edge, 0.45, c, alpha * 0.55);
    addStop(edge, 1, c, alpha);
    cairo_rectangle(cr, -1, -1, 2, 2);
    cairo_set_source(cr, edge);
    cairo_fill(cr);
    cairo_pattern_destroy(edge);
    if (sprite.contains("rimColor")) {
        const Rgb rim = rgb(sprite.at("rimColor").get<std::string>());
        const double rimAlpha = number(sprite, "rimAlpha", 0.7);
        // The rim starts at radius 0.82 and is strongest near 0.82 + 0.6 * 0.594, about 1.18. This
        // lies beyond the middle of the sides, so the rim is brightest on the way to the corners
        // and weakens again in them.
        cairo_pattern_t* band = cairo_pattern_create_radial(0, 0, 0.82, 0, 0, std::sqrt(2.0));
        addStop(band, 0, rim, 0);
        addStop(band, 0.6, rim, rimAlpha);
        addStop(band, 1, rim, rimAlpha * 0.6);
        cairo_rectangle(cr, -1, -1, 2, 2);
        cairo_set_source(cr, band);
        cairo_fill(cr);
        cairo_pattern_destroy(band);
    }
    const int streaks = static_cast<int>(number(sprite, "streaks", 0));
    if (streaks > 0) {
        // Rays of light reaching in from the edge to uneven depths, brightest at the edge.
        const Rgb ray = rgb(text(sprite, "streakColor", "light"));
        for (int i = 0; i < streaks; ++i) {
            // Shifts each ray from its even place by at most half a step, which breaks the
            // regularity while the rays stay in order around the centre.
            const double a = 2 * kPi * (i + 0.5 * std::sin(i * 2.3)) / streaks;
            // Tips lie between 0.62 and 0.80 from the centre, and the half angles between 0.035
            // and 0.055 radians.
            const double depth = 0.62 + 0.18 * (0.5 + 0.5 * std::sin(i * 4.1 + 1.0));
            const double half = 0.035 + 0.02 * (0.5 + 0.5 * std::cos(i * 3.7));
            cairo_pattern_t* fade = cairo_pattern_create_radial(0, 0, depth, 0, 0, 1.2);
            addStop(fade, 0, ray, 0);
            addStop(fade, 1, ray, 0.55);
            cairo_move_to(cr, depth * std::cos(a), depth * std::sin(a));
            // The base is placed at radius 1.6, past the corners at 1.41, so that the rays' flat
            // ends stay outside the picture.
            cairo_line_to(cr, 1.6 * std::cos(a - half), 1.6 * std::sin(a - half));
            cairo_line_to(cr, 1.6 * std::cos(a + half), 1.6 * std::sin(a + half));
            cairo_close_path(cr);
            cairo_set_source(cr, fade);
            cairo_fill(cr);
            cairo_pattern_destroy(fade);
        }
    }
    cairo_restore(cr);
}

// A round glow whose radius is a share of half the height. At a reach of 1 it fades out just at
// the top and bottom edges, and a wide picture stays clear at its sides; a larger reach is cut off
// by the edges.
void drawGlow(cairo_t* cr, const nlohmann::json& sprite, double w, double h)
{
    const Rgb c = rgb(text(sprite, "color", "energy"));
    const Rgb core = rgb(text(sprite, "coreColor", "light"));
    const double alpha = number(sprite, "alpha", 0.6), reach = number(sprite, "reach", 1) * h / 2;
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, reach);
    addStop(p, 0, core, alpha);
    addStop(p, 0.3, c, alpha * 0.75);
    addStop(p, 1, c, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// Draws two sets of wedges in turn around the centre, then a white core over the point where they
// meet.
void drawBurst(cairo_t* cr, const nlohmann::json& sprite, double w, double h)
{
    const Rgb colors[] = {rgb(text(sprite, "color", "energy")), rgb(text(sprite, "color2", "premium"))};
    const int rays = static_cast<int>(number(sprite, "rays", 16));
    // Half the diagonal, so that the rays can reach into the corners.
    const double cx = w / 2, cy = h / 2, reach = std::hypot(w, h) / 2;
    for (int k = 0; k < 2; ++k) {
        cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, h * 0.05, cx, cy, reach);
        addStop(fade, 0, colors[k], 0.95);
        addStop(fade, 0.55, colors[k], 0.5);
        addStop(fade, 1, colors[k], 0);
        // Even rays take the first colour and odd ones the second. With an odd number the colours
        // don't alternate all the way round: of 15 rays, numbers 14 and 0 are neighbours and both
        // have the first colour.
        for (int i = k; i < rays; i += 2) {
            // With 16 rays the centres are 22.5 degrees apart. A wedge of the first colour is 13.5
            // degrees wide and one of the second about 7.9, which leaves gaps between them.
            const double a = 2 * kPi * i / rays, half = kPi / rays * (k == 0 ? 0.6 : 0.35);
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, reach, a - half, a + half);
            cairo_close_path(cr);
        }
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    }
    cairo_pattern_t* core = cairo_pattern_create_radial(cx, cy, 0, cx, cy, h * 0.42);
    addStop(core, 0, {1, 1, 1}, 1);
    addStop(core, 0.4, {1, 1, 1}, 0.8);
    addStop(core, 1, colors[0], 0);
    cairo_set_source(cr, core);
    cairo_paint(cr);
    cairo_pattern_destroy(core);
}

// A banner: a band with a gloss across the middle, and behind its lower corners two tails with
// notched ends, joined to it by a darker fold.
void drawRibbon(cairo_t* cr, const nlohmann::json& sprite, double w, double h)
{
    const Rgb c = rgb(text(sprite, "color", "coin"));
    const double line = 3, tail = w * 0.13, inset = w * 0.075;
    const double bandTop = line, bandBottom = h * 0.76, tailTop = h * 0.28, tailBottom = h - line;
    for (const bool left : {true, false}) {
        // Mirrors a distance from the left edge for the right side, so that both tails come from
        // the same numbers.
        const auto x = [&](double fromLeft) { return left ? fromLeft : w - fromLeft; };
        cairo_move_to(cr, x(line / 2), tailTop);
        cairo_line_to(cr, x(inset + tail * 0.55), tailTop);
        cairo_line_to(cr, x(inset + tail * 0.55), tailBottom);
        cairo_line_to(cr, x(line / 2), tailBottom);
        // The notch: this point lies further in than the tail's two outer corners. At a size of
        // 400 x 100 the tail runs from x 1.5 to 58.6 and the notch reaches in to about 21.8.
        cairo_line_to(cr, x(tail * 0.42), (tailTop + tailBottom) / 2);
        cairo_close_path(cr);
        fillTopToBottom(cr, shade(c, -0.15), shade(c, -0.4), tailTop, tailBottom);
        outline(cr, line);
        // The fold is a triangle from the band's lower corner to the tail's inner lower corner. It
        // goes over the tail but before the band, whose outline then closes its upper edge.
        cairo_move_to(cr, x(inset), bandBottom);
        cairo_line_to(cr, x(inset + tail * 0.55), bandBottom);
        cairo_line_to(cr, x(inset + tail * 0.55), tailBottom);
        cairo_close_path(cr);
        setColor(cr, shade(c, -0.6));
        cairo_fill_preserve(cr);
        outline(cr, line);
    }
    // The band comes after both tails and hides their inner ends, which run in behind it.
    roundedRect(cr, inset, bandTop, w - 2 * inset, bandBottom - bandTop, 10);
    fillTopToBottom(cr, shade(c, 0.25), shade(c, -0.2), bandTop, bandBottom);
    outline(cr, line);
    roundedRect(cr, inset + 8, bandTop + 6, w - 2 * inset - 16, (bandBottom - bandTop) * 0.3, 8);
    setColor(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
    roundedRect(cr, inset + 5, bandTop + 5, w - 2 * inset - 10, bandBottom - bandTop - 10, 7);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Builds a closed star around the centre, starting at the top, with outer and inner points in
// turn: 12 points make 24 corners, 15 degrees apart. The outer radii depend only on the corner's
// number, so a smaller `scale` gives the same star shrunk, and nested stars match.
void starPath(cairo_t* cr, double cx, double cy, double rx, double ry, int points, double scale)
{
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -kPi / 2 + i * kPi / points;
        // Outer points of uneven length, so that the star reads as a burst and not a seal.
        const double r = i % 2 ? 0.68 : 0.86 + 0.14 * (0.5 + 0.5 * std::sin(i * 1.7));
        const double x = cx + rx * r * scale * std::cos(a), y = cy + ry * r * scale * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void drawStarburst(cairo_t* cr, const nlohmann::json& sprite, double w, double h)
{
    const Rgb c = rgb(text(sprite, "color", "danger")), rim = rgb(text(sprite, "rimColor", "energy"));
    const int points = static_cast<int>(number(sprite, "points", 12));
    const double line = 4, rx = w / 2 - line, ry = h / 2 - line;
    // The shadow is the same star 3 lower. The radii stop 4 short of the edge, so it still ends
    // inside the picture.
    starPath(cr, w / 2, h / 2 + 3, rx, ry, points, 1);
    setColor(cr, rgb("ink"), 0.5);
    cairo_fill(cr);
    starPath(cr, w / 2, h / 2, rx, ry, points, 1);
    fillTopToBottom(cr, shade(rim, 0.3), rim, 0, h);
    outline(cr, line);
    // The inner star at 0.8 leaves the outer fifth of the first one showing as a rim.
    starPath(cr, w / 2, h / 2, rx, ry, points, 0.8);
    fillTopToBottom(cr, shade(c, 0.2), shade(c, -0.25), h * 0.1, h * 0.9);
    outline(cr, 3);
}

void drawPill(cairo_t* cr, const nlohmann::json& sprite, double w, double h)
{
    const Rgb c = rgb(text(sprite, "color", "fusion"));
    const double line = 3;
    // The path is set in by half the line, so that the whole outline fits within the picture.
    roundedRect(cr, line / 2, line / 2, w - line, h - line, h / 2);
    fillTopToBottom(cr, shade(c, 0.25), shade(c, -0.25), 0, h);
    outline(cr, line);
    roundedRect(cr, h * 0.3, line + 3, w - h * 0.6, h * 0.28, h * 0.14);
    setColor(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
}

} // namespace

// Gives false without touching the context when the kind is not one of these, so that the caller
// can look elsewhere. The vignette's scaling and the word's clip are undone before returning;
// source colour, line settings and font stay as the drawing left them.
bool drawBattleFxSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height)
{
    const double w = width, h = height;
    if (kind == "word")
        drawWord(cr, sprite, w, h);
    else if (kind == "vignette")
        drawVignette(cr, sprite, w, h);
    else if (kind == "glow")
        drawGlow(cr, sprite, w, h);
    else if (kind == "burst")
        drawBurst(cr, sprite, w, h);
    else if (kind == "ribbon")
        drawRibbon(cr, sprite, w, h);
    else if (kind == "starburst")
        drawStarburst(cr, sprite, w, h);
    else if (kind == "pill")
        drawPill(cr, sprite, w, h);
    else
        return false;
    return true;
}

} // namespace arttool
