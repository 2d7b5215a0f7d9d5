/*
 * Paints the Bot Lab's interface pictures with cairo, each scaled or fitted to the width and
 * height it is given. drawBotLabSprite picks a painter by the kind string and hands the sprite's
 * JSON to those painters that have options. The painters share the context's current path: a shape
 * is laid down, filled with a call that keeps the path, then stroked by outline, which uses the
 * path up so that the next shape starts clean. Later shapes cover earlier ones, so the order of
 * the blocks is the stacking order.
 */
#include "BotLabDrawing.hpp"

#include <algorithm>
#include <cmath>

#include "ArtDrawing.hpp"
#include "CairoPaint.hpp"
#include "SpriteValues.hpp"

namespace arttool {

namespace {

// Strokes the current path in ink and clears it, so a fill that should lie under the line has to
// come first and keep the path. The width, round joins and round caps stay set on the context
// afterwards.
void outline(cairo_t* cr, double width = LINE)
{
    setColor(cr, ink());
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A slot: a rounded square; a filled point is steel with a light rim and a highlight, an empty
// one a dark inset; the selected slot has a thick energy rim.
void drawSlot(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const bool down = text(sprite, "state", "up") == "down";
    const bool empty = sprite.value("empty", false);
    const double radius = 16, shadow = 4;
    // The shadow has the size of the face but sits 4 lower. The face gives up those 4 units of
    // height, so the shadow's bottom edge lands at h - LINE / 2, still inside the picture.
    roundedRect(cr, LINE / 2, LINE / 2 + shadow, w - LINE, h - LINE - shadow, radius);
    setColor(cr, ink(), 0.5);
    cairo_fill(cr);
    roundedRect(cr, LINE / 2, LINE / 2, w - LINE, h - LINE - shadow, radius);
    const Rgb body = empty ? shade(rgb("night"), down ? 0.1 : 0.0) : shade(rgb("steel"), down ? 0.1 : 0.0);
    gradient(cr, body, 0, h, empty ? 0.08 : 0.16);
    outline(cr);
    // The rim runs inside the ink outline. Its corner radius is 5 smaller than the face's (11
    // against 16), so the two curves stay roughly parallel.
    roundedRect(cr, LINE + 3, LINE + 3, w - 2 * LINE - 6, h - 2 * LINE - 6 - shadow, radius - 5);
    if (down)
        setColor(cr, rgb("energy"));
    else
        setColor(cr, rgb("light"), empty ? 0.18 : 0.35);
    cairo_set_line_width(cr, down ? 5 : 2);
    cairo_stroke(cr);
    if (!empty) {
        roundedRect(cr, LINE + 7, LINE + 6, w - 2 * LINE - 14, (h - shadow) * 0.28, radius * 0.5);
        setColor(cr, {1, 1, 1}, 0.14);
        cairo_fill(cr);
    }
}

// The trigger pictures: one robot part each, white with the ink outline.
void drawPart(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const std::string part = text(sprite, "part", "head");
    const double s = std::min(w, h);
    cairo_save(cr);
    // Moving to the right edge and then flipping x maps x to w - x: with w = 100, a point at 22
    // lands on 78. Without the move the picture would fall left of the surface.
    if (sprite.value("mirror", false)) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_translate(cr, (w - s) / 2, (h - s) / 2);
    const Rgb white = rgb("light");
    cairo_new_path(cr);
    if (part == "head") {
        roundedRect(cr, s * 0.18, s * 0.26, s * 0.64, s * 0.56, s * 0.14);
        setColor(cr, white);
        cairo_fill_preserve(cr);
        outline(cr);
        roundedRect(cr, s * 0.28, s * 0.4, s * 0.44, s * 0.18, s * 0.08);
        setColor(cr, ink());
        cairo_fill(cr);
        // The antenna follows the head so that its foot is drawn over the top edge, and the ball
        // then covers the antenna's upper end.
        cairo_move_to(cr, s * 0.5, s * 0.26);
        cairo_line_to(cr, s * 0.5, s * 0.14);
        outline(cr, 4);
        cairo_arc(cr, s * 0.5, s * 0.12, s * 0.06, 0, 2 * kPi);
        setColor(cr, white);
        cairo_fill_preserve(cr);
        outline(cr, 2.5);
    } else if (part == "arm") {
        // An upper arm and a forearm bent at a bolt.
        cairo_move_to(cr, s * 0.22, s * 0.22);
        cairo_line_to(cr, s * 0.42, s * 0.6);
        cairo_line_to(cr, s * 0.8, s * 0.62);
        // The limb is one bent line stroked twice. The wide ink stroke keeps the path, and the
        // narrower white stroke on top leaves LINE of ink showing on each side, with no seam at
        // the elbow.
        setColor(cr, ink());
        cairo_set_line_width(cr, s * 0.22 + 2 * LINE);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColor(cr, white);
        cairo_set_line_width(cr, s * 0.22);
        cairo_stroke(cr);
        cairo_arc(cr, s * 0.42, s * 0.6, s * 0.07, 0, 2 * kPi);
        setColor(cr, rgb("steel"));
        cairo_fill_preserve(cr);
        outline(cr, 2.5);
    } else if (part == "fist") {
        roundedRect(cr, s * 0.2, s * 0.28, s * 0.56, s * 0.46, s * 0.12);
        setColor(cr, white);
        cairo_fill_preserve(cr);
        outline(cr);
        // Three grooves split the fist, 0.56 wide, into four fingers of 0.14: they stand at 0.34,
        // 0.48 and 0.62 of s. The thumb comes afterwards and covers the lower end of the last one.
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, s * (0.2 + 0.14 * i), s * 0.3);
            cairo_line_to(cr, s * (0.2 + 0.14 * i), s * 0.48);
        }
        outline(cr, 2.5);
        roundedRect(cr, s * 0.6, s * 0.44, s * 0.22, s * 0.18, s * 0.08);
        setColor(cr, white);
        cairo_fill_preserve(cr);
        outline(cr);
    } else if (part == "body") {
        cairo_move_to(cr, s * 0.2, s * 0.24);
        cairo_line_to(cr, s * 0.8, s * 0.24);
        cairo_line_to(cr, s * 0.72, s * 0.82);
        cairo_line_to(cr, s * 0.28, s * 0.82);
        cairo_close_path(cr);
        setColor(cr, white);
        cairo_fill_preserve(cr);
        outline(cr);
        cairo_arc(cr, s * 0.5, s * 0.46, s * 0.1, 0, 2 * kPi);
        setColor(cr, rgb("energy"));
        cairo_fill_preserve(cr);
        outline(cr, 2.5);
        cairo_move_to(cr, s * 0.3, s * 0.68);
        cairo_line_to(cr, s * 0.7, s * 0.68);
        outline(cr, 3);
    } else { // weapon: a blade with a guard and a grip
        // Any part name not matched above ends up here as well. Blade, guard and grip are painted
        // in that order, each over the end of the one before.
        cairo_move_to(cr, s * 0.82, s * 0.14);
        cairo_line_to(cr, s * 0.86, s * 0.2);
        cairo_line_to(cr, s * 0.46, s * 0.6);
        cairo_line_to(cr, s * 0.38, s * 0.52);
        cairo_close_path(cr);
        setColor(cr, white);
        cairo_fill_preserve(cr);
        outline(cr);
        cairo_move_to(cr, s * 0.3, s * 0.5);
        cairo_line_to(cr, s * 0.5, s * 0.7);
        setColor(cr, ink());
        cairo_set_line_width(cr, s * 0.1 + 2 * LINE);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        setColor(cr, rgb("energy"));
        cairo_set_line_width(cr, s * 0.1);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.38, s * 0.62);
        cairo_line_to(cr, s * 0.2, s * 0.8);
        setColor(cr, ink());
        cairo_set_line_width(cr, s * 0.09 + 2 * LINE);
        cairo_stroke_preserve(cr);
        setColor(cr, white);
        cairo_set_line_width(cr, s * 0.09);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawPadlock(cairo_t* cr, int w, int h)
{
    const double s = std::min(w, h), x0 = (w - s) / 2, y0 = (h - s) / 2;
    cairo_new_path(cr);
    // With y pointing down, the angles from pi to 2 pi give the upper half of the circle. The body
    // is painted next, from the height of the arc's centre downwards, and so hides the shackle's
    // ends.
    cairo_arc(cr, x0 + s * 0.5, y0 + s * 0.42, s * 0.2, kPi, 2 * kPi);
    setColor(cr, ink());
    cairo_set_line_width(cr, s * 0.1 + 2 * LINE);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb("defense"));
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
    roundedRect(cr, x0 + s * 0.2, y0 + s * 0.42, s * 0.6, s * 0.44, s * 0.1);
    gradient(cr, rgb("coin"), y0 + s * 0.42, y0 + s * 0.86, 0.2);
    outline(cr);
    cairo_arc(cr, x0 + s * 0.5, y0 + s * 0.6, s * 0.06, 0, 2 * kPi);
    setColor(cr, ink());
    cairo_fill(cr);
    cairo_move_to(cr, x0 + s * 0.5, y0 + s * 0.62);
    cairo_line_to(cr, x0 + s * 0.5, y0 + s * 0.74);
    outline(cr, 4);
}

void drawWrench(cairo_t* cr, int w, int h)
{
    const double s = std::min(w, h);
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // The negative angle turns the upright wrench anticlockwise, so its head points to the upper
    // left. The gradients are set in the turned space and run along the tool.
    cairo_rotate(cr, -kPi / 4);
    // The handle, then the open jaw at its top.
    roundedRect(cr, -s * 0.08, -s * 0.12, s * 0.16, s * 0.5, s * 0.08);
    gradient(cr, rgb("fire"), -s * 0.12, s * 0.38, 0.2);
    outline(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -s * 0.22, s * 0.18, 0, 2 * kPi);
    gradient(cr, rgb("fire"), -s * 0.4, -s * 0.04, 0.2);
    outline(cr);
    roundedRect(cr, -s * 0.07, -s * 0.44, s * 0.14, s * 0.2, s * 0.03);
    // The jaw is cut by erasing pixels, which leaves a see-through notch and also removes anything
    // painted there earlier. The operator must go back to OVER before the outline, or the ink
    // stroke would erase too.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    outline(cr, 2.5);
    cairo_restore(cr);
}

void drawNewBadge(cairo_t* cr, int w, int h)
{
    const double r = std::min(w, h) / 2.0 - LINE, cx = w / 2.0, cy = h / 2.0;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    gradient(cr, rgb("nature"), cy - r, cy + r, 0.2);
    outline(cr);
    // Both bars go into one path, so the ink pass lies wholly under the light one and no ink line
    // crosses the middle. The 2 extra units of width leave 1 unit of ink on each side.
    cairo_move_to(cr, cx - r * 0.5, cy);
    cairo_line_to(cr, cx + r * 0.5, cy);
    cairo_move_to(cr, cx, cy - r * 0.5);
    cairo_line_to(cr, cx, cy + r * 0.5);
    setColor(cr, ink());
    cairo_set_line_width(cr, r * 0.34 + 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb("light"));
    cairo_set_line_width(cr, r * 0.34);
    cairo_stroke(cr);
}

void drawArrowButton(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const bool down = text(sprite, "state", "up") == "down";
    const bool left = text(sprite, "direction", "right") == "left";
    // The radius leaves room for the shadow below the disc. At 64 x 64 the outlined disc is 60
    // across and fills rows 0 to 60, with the shadow reaching 64; when down it moves to rows 2 to
    // 62 and loses its shadow, which makes it look pressed.
    const double shadow = 4, r = std::min<double>(w, h - shadow) / 2.0 - LINE / 2, cx = w / 2.0;
    const double cy = r + LINE / 2 + (down ? 2 : 0);
    if (!down) {
        cairo_arc(cr, cx, cy + shadow, r, 0, 2 * kPi);
        setColor(cr, ink(), 0.55);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    gradient(cr, shade(rgb("water"), down ? -0.1 : 0.0), cy - r, cy + r, 0.18);
    outline(cr);
    // The sign d mirrors the chevron about the centre. With r = 25 the tip is 7 to the right and
    // the ends 5.5 to the left; for a left arrow the two swap sides.
    const double d = left ? -1 : 1;
    cairo_move_to(cr, cx - d * r * 0.22, cy - r * 0.4);
    cairo_line_to(cr, cx + d * r * 0.28, cy);
    cairo_line_to(cr, cx - d * r * 0.22, cy + r * 0.4);
    setColor(cr, ink());
    cairo_set_line_width(cr, r * 0.26 + 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb("light"));
    cairo_set_line_width(cr, r * 0.26);
    cairo_stroke(cr);
}

void drawPip(cairo_t* cr, int w, int h)
{
    // Half of the 2 wide stroke falls outside the path, so an inset of 1 puts its outer edge
    // exactly on the picture's edge.
    roundedRect(cr, 1, 1, w - 2, h - 2, 3);
    setColor(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    setColor(cr, ink());
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawGlowFrame(cairo_t* cr, int w, int h)
{
    const Rgb c = rgb("energy");
    // Ten nested rims grow from alpha 0.07 at the edge to 0.52 inside. They are 2 wide but only 1
    // apart, so neighbours overlap and blend. Inset plus radius stays 24, which keeps the corners
    // concentric; slice margins below 24 would cut into the curves.
    for (int i = 0; i < 10; ++i) {
        roundedRect(cr, i, i, w - 2 * i, h - 2 * i, 24 - i);
        setColor(cr, c, 0.07 + 0.05 * i);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    roundedRect(cr, 10, 10, w - 20, h - 20, 14);
    setColor(cr, c);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void drawTag(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    // A radius of half the height turns the short sides into half circles.
    roundedRect(cr, LINE / 2, LINE / 2, w - LINE, h - LINE, (h - LINE) / 2);
    gradient(cr, rgb(text(sprite, "color", "nature")), 0, h, 0.15);
    outline(cr, 2.5);
}

void drawIconWell(cairo_t* cr, int w, int h)
{
    roundedRect(cr, LINE / 2, LINE / 2, w - LINE, h - LINE, 14);
    gradient(cr, shade(rgb("night"), -0.15), 0, h, 0.06);
    outline(cr);
    roundedRect(cr, LINE + 2, h * 0.55, w - 2 * LINE - 4, h * 0.4 - LINE, 10);
    setColor(cr, {1, 1, 1}, 0.05);
    cairo_fill(cr);
}

} // namespace

// Kinds are matched exactly. A false result means nothing was painted, while "clear" returns true
// although it paints nothing, because it is a known kind.
bool drawBotLabSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height)
{
    if (kind == "slotFrame")
        drawSlot(cr, sprite, width, height);
    else if (kind == "partGlyph")
        drawPart(cr, sprite, width, height);
    else if (kind == "padlock")
        drawPadlock(cr, width, height);
    else if (kind == "wrench")
        drawWrench(cr, width, height);
    else if (kind == "newBadge")
        drawNewBadge(cr, width, height);
    else if (kind == "arrowButton")
        drawArrowButton(cr, sprite, width, height);
    else if (kind == "pip")
        drawPip(cr, width, height);
    else if (kind == "glowFrame")
        drawGlowFrame(cr, width, height);
    else if (kind == "tag")
        drawTag(cr, sprite, width, height);
    else if (kind == "iconWell")
        drawIconWell(cr, width, height);
    else if (kind == "clear")
        ; // a transparent stand-in that gives a picture slot its size
    else
        return false;
    return true;
}

} // namespace arttool
