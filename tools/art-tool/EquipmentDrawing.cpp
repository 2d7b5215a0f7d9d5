/*
 * Paints equipment icons and the stat, pip, lock and glow pictures that go with them.
 * drawEquipmentSprite chooses by kind; for an icon, drawEquipmentIcon paints a round backdrop,
 * maps a 100 x 100 box onto it and calls the painter for the named part with a main and an accent
 * colour. The part painters build a path and pass it to solid, which fills and outlines it and
 * leaves the path empty for the next shape. Pieces are stacked from back to front, and many joints
 * are hidden by whatever is painted last. The context's path, line width and cap are shared by all
 * these steps.
 */
#include "EquipmentDrawing.hpp"

#include <algorithm>
#include <cmath>

#include "ArtDrawing.hpp"
#include "CairoPaint.hpp"
#include "SpriteValues.hpp"

namespace arttool {

namespace {

/// Fills the current path from a lighter top to a darker bottom, then outlines it in ink.
void solid(cairo_t* cr, Rgb c, double y0, double y1, double line = LINE)
{
    // y0 and y1 are read in the coordinates in force at this call, so callers that turn or scale a
    // shape restore the context first. Beyond the two ends cairo carries on with the end colours.
    // A channel of 0.5 becomes 0.61 at the top and 0.39 at the bottom.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    const Rgb top = shade(c, 0.22), bottom = shade(c, -0.22);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context took its own reference in cairo_set_source, so this one has to be dropped or the
    // pattern would leak.
    cairo_pattern_destroy(p);
    setColor(cr, ink());
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

/// The one soft highlight of a shape: a white stroke along its upper left.
void gleam(cairo_t* cr, double x0, double y0, double x1, double y1, double width)
{
    // The path must be empty on entry, since the stroke would also paint any outline left in it.
    // The round cap stays set for later strokes.
    setColor(cr, {1, 1, 1}, 0.55);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void circle(cairo_t* cr, double x, double y, double r)
{
    // Starting a new sub-path stops cairo_arc from drawing a straight line from the last point to
    // the start of the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

void rivet(cairo_t* cr, double x, double y, double r)
{
    circle(cr, x, y, r);
    setColor(cr, shade(rgb("light"), -0.2));
    cairo_fill_preserve(cr);
    setColor(cr, ink());
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The parts are drawn in a 100 x 100 box centred on the origin's (50, 50).

void dome(cairo_t* cr, Rgb c)
{
    // The shell shared by visor, cap and helm, symmetrical about x = 50: it spans 18 to 82 and its
    // flat base lies at y = 70. The callers place their bands and rivets by these numbers, so a
    // change here shifts all three.
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 70);
    cairo_curve_to(cr, 16, 34, 32, 20, 50, 20);
    cairo_curve_to(cr, 68, 20, 84, 34, 82, 70);
    cairo_close_path(cr);
    solid(cr, c, 20, 70);
}

void drawVisor(cairo_t* cr, Rgb c, Rgb accent)
{
    dome(cr, c);
    roundedRect(cr, 22, 42, 56, 18, 9);
    solid(cr, accent, 42, 60);
    gleam(cr, 30, 47, 46, 47, 3);
    rivet(cr, 26, 66, 3);
    rivet(cr, 74, 66, 3);
    gleam(cr, 32, 30, 42, 25, 4);
}

void drawCap(cairo_t* cr, Rgb c, Rgb accent)
{
    dome(cr, c);
    // The brim is wider than the dome (10 to 90 against 18 to 82) and covers its base line at y =
    // 70.
    roundedRect(cr, 10, 64, 80, 12, 6);
    solid(cr, accent, 64, 76);
    // The dent.
    setColor(cr, ink(), 0.6);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 56, 30);
    cairo_curve_to(cr, 60, 38, 66, 40, 70, 46);
    cairo_stroke(cr);
    gleam(cr, 30, 32, 40, 26, 4);
}

void drawHelm(cairo_t* cr, Rgb c, Rgb accent)
{
    dome(cr, c);
    // Both circuit traces go into one path and one stroke. They come before the nodes so that the
    // dots at (42, 40) and (58, 36) cover the ends of the lines; the third dot stands alone.
    setColor(cr, accent);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 30, 64);
    cairo_line_to(cr, 30, 48);
    cairo_line_to(cr, 42, 40);
    cairo_move_to(cr, 70, 64);
    cairo_line_to(cr, 70, 44);
    cairo_line_to(cr, 58, 36);
    cairo_stroke(cr);
    // The first entry spells out std::pair to give the list a type that can be deduced; the bare
    // braces after it take on that type.
    for (const auto& [x, y] : {std::pair{42.0, 40.0}, {58.0, 36.0}, {50.0, 54.0}}) {
        circle(cr, x, y, 4.5);
        solid(cr, accent, y - 4, y + 4, 1.5);
    }
    roundedRect(cr, 44, 10, 12, 12, 4);
    solid(cr, shade(c, -0.2), 10, 22, 2);
    gleam(cr, 30, 32, 38, 27, 4);
}

void drawCrown(cairo_t* cr, Rgb c, Rgb accent)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 16, 74);
    cairo_line_to(cr, 16, 34);
    cairo_line_to(cr, 32, 52);
    cairo_line_to(cr, 50, 22);
    cairo_line_to(cr, 68, 52);
    cairo_line_to(cr, 84, 34);
    cairo_line_to(cr, 84, 74);
    cairo_close_path(cr);
    solid(cr, c, 22, 74);
    // The band hides the crown's lower edge at y = 74. The jewels are centred at 71, the middle of
    // the band's span from 64 to 78.
    roundedRect(cr, 14, 64, 72, 14, 5);
    solid(cr, shade(c, -0.15), 64, 78);
    for (double x : {32.0, 50.0, 68.0}) {
        circle(cr, x, 71, 4);
        solid(cr, accent, 67, 75, 1.5);
    }
    gleam(cr, 22, 44, 22, 58, 3);
}

void drawJaw(cairo_t* cr, Rgb c, Rgb accent)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 30);
    cairo_line_to(cr, 86, 30);
    cairo_line_to(cr, 76, 78);
    cairo_line_to(cr, 24, 78);
    cairo_close_path(cr);
    solid(cr, c, 30, 78);
    // Teeth along the top edge.
    cairo_new_path(cr);
    // Six teeth, each 10 wide and 14 deep, fill x from 20 to 80 and hang down from the top edge.
    // They are collected in one path so that a single solid call shades and outlines the whole
    // row.
    for (int i = 0; i < 6; ++i) {
        const double x = 20 + i * 10;
        cairo_move_to(cr, x, 30);
        cairo_line_to(cr, x + 5, 44);
        cairo_line_to(cr, x + 10, 30);
        cairo_close_path(cr);
    }
    solid(cr, accent, 30, 44, 2);
    rivet(cr, 30, 64, 3.5);
    rivet(cr, 70, 64, 3.5);
    gleam(cr, 26, 52, 30, 70, 3);
}

void drawAntenna(cairo_t* cr, Rgb c, Rgb accent)
{
    setColor(cr, ink());
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, 50, 52);
    cairo_line_to(cr, 50, 20);
    cairo_stroke(cr);
    setColor(cr, shade(rgb("light"), -0.25));
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 50, 52);
    cairo_line_to(cr, 50, 20);
    cairo_stroke(cr);
    circle(cr, 50, 18, 9);
    solid(cr, accent, 9, 27);
    cairo_new_path(cr);
    cairo_move_to(cr, 22, 80);
    cairo_curve_to(cr, 22, 56, 34, 46, 50, 46);
    cairo_curve_to(cr, 66, 46, 78, 56, 78, 80);
    cairo_close_path(cr);
    solid(cr, c, 46, 80);
    gleam(cr, 32, 62, 40, 54, 4);
    gleam(cr, 46, 15, 48, 13, 3);
}

void drawPlate(cairo_t* cr, Rgb c, Rgb accent)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 20);
    cairo_line_to(cr, 80, 20);
    cairo_curve_to(cr, 84, 50, 72, 74, 50, 84);
    cairo_curve_to(cr, 28, 74, 16, 50, 20, 20);
    cairo_close_path(cr);
    solid(cr, c, 20, 84);
    // The inner panel repeats the shield's outline at a smaller size. Its tip ends at y = 70 and
    // the plate's at 84, which leaves room for the lower rivet at 78.
    cairo_new_path(cr);
    cairo_move_to(cr, 32, 32);
    cairo_line_to(cr, 68, 32);
    cairo_curve_to(cr, 70, 52, 62, 64, 50, 70);
    cairo_curve_to(cr, 38, 64, 30, 52, 32, 32);
    cairo_close_path(cr);
    solid(cr, accent, 32, 70, 2);
    for (const auto& [x, y] : {std::pair{26.0, 26.0}, {74.0, 26.0}, {50.0, 78.0}})
        rivet(cr, x, y, 3);
    gleam(cr, 26, 36, 30, 56, 3.5);
}

void drawHull(cairo_t* cr, Rgb c, Rgb accent)
{
    roundedRect(cr, 18, 18, 64, 66, 22);
    solid(cr, c, 18, 84);
    // The bands run from 16 to 84, 2 beyond the body on each side, so they look wrapped around it.
    for (double y : {36.0, 66.0}) {
        roundedRect(cr, 16, y - 5, 68, 10, 5);
        solid(cr, accent, y - 5, y + 5, 2);
    }
    rivet(cr, 50, 51, 4);
    gleam(cr, 28, 28, 28, 46, 4);
}

void drawCore(cairo_t* cr, Rgb c, Rgb accent)
{
    roundedRect(cr, 16, 16, 68, 70, 12);
    solid(cr, c, 16, 86);
    circle(cr, 50, 51, 20);
    // The glow needs a radial gradient, so solid's steps are written out here. Making the pattern
    // does not touch the path, and the circle laid down above is still there to be filled and then
    // stroked.
    cairo_pattern_t* glow = cairo_pattern_create_radial(50, 51, 2, 50, 51, 20);
    const Rgb hot = shade(accent, 0.5);
    cairo_pattern_add_color_stop_rgb(glow, 0, hot.r, hot.g, hot.b);
    cairo_pattern_add_color_stop_rgb(glow, 1, accent.r, accent.g, accent.b);
    cairo_set_source(cr, glow);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glow);
    setColor(cr, ink());
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    for (const auto& [x, y] : {std::pair{24.0, 24.0}, {76.0, 24.0}, {24.0, 78.0}, {76.0, 78.0}})
        rivet(cr, x, y, 3);
    gleam(cr, 42, 40, 48, 36, 3);
}

void drawBadge(cairo_t* cr, Rgb c, Rgb accent)
{
    // The two ribbon tails mirror each other about x = 50 and share one path. The medal reaches
    // down to y = 70 and is painted over their upper ends, which start at 56.
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 56);
    cairo_line_to(cr, 28, 88);
    cairo_line_to(cr, 40, 82);
    cairo_line_to(cr, 46, 92);
    cairo_line_to(cr, 50, 60);
    cairo_close_path(cr);
    cairo_move_to(cr, 64, 56);
    cairo_line_to(cr, 72, 88);
    cairo_line_to(cr, 60, 82);
    cairo_line_to(cr, 54, 92);
    cairo_line_to(cr, 50, 60);
    cairo_close_path(cr);
    solid(cr, accent, 56, 92, 2.5);
    circle(cr, 50, 42, 28);
    solid(cr, c, 14, 70);
    circle(cr, 50, 42, 17);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    gleam(cr, 34, 32, 40, 24, 4);
}

/// A boxy fist: the back of the hand, four knuckles and the folded thumb.
void fistShape(cairo_t* cr, Rgb c, Rgb accent)
{
    // The wrist is painted first, and the hand overlaps it by 6 so that no gap shows.
    roundedRect(cr, 34, 70, 32, 18, 4);
    solid(cr, shade(c, -0.25), 70, 88);
    roundedRect(cr, 18, 26, 64, 50, 14);
    solid(cr, c, 26, 76);
    setColor(cr, ink());
    cairo_set_line_width(cr, 2.5);
    // Grooves at x = 34, 50 and 66 divide the hand, 64 wide, into four fingers of 16. They end at
    // y = 44, above the thumb that starts at 48.
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, 18 + i * 16, 28);
        cairo_line_to(cr, 18 + i * 16, 44);
    }
    cairo_stroke(cr);
    roundedRect(cr, 14, 48, 46, 16, 8);
    solid(cr, accent, 48, 64, 2.5);
    gleam(cr, 26, 34, 40, 32, 3.5);
}

void drawFist(cairo_t* cr, Rgb c, Rgb accent)
{
    fistShape(cr, c, accent);
    // The rivets at x = 26, 42, 58 and 74 sit in the middle of the four fingers that fistShape
    // draws.
    for (int i = 0; i < 4; ++i)
        rivet(cr, 26 + i * 16, 30, 2.5);
}

void drawGlove(cairo_t* cr, Rgb c, Rgb accent)
{
    // The thumb gets a darker shade of the main colour, which leaves the accent to the lightning
    // bolt.
    fistShape(cr, c, shade(c, -0.1));
    cairo_save(cr);
    cairo_translate(cr, 68, 28);
    // The bolt is given in units of about -1 to 1 and scaled by 16 around (68, 28), so it runs
    // from y = 12 to 44, the limits passed to solid. cairo_restore does not move a path already
    // built, but it must come before the stroke: a line of 2.5 would otherwise be 40 wide.
    cairo_scale(cr, 16, 16);
    cairo_move_to(cr, 0.25, -1);
    cairo_line_to(cr, -0.65, 0.15);
    cairo_line_to(cr, -0.05, 0.15);
    cairo_line_to(cr, -0.3, 1);
    cairo_line_to(cr, 0.65, -0.2);
    cairo_line_to(cr, 0.05, -0.2);
    cairo_close_path(cr);
    cairo_restore(cr);
    solid(cr, accent, 12, 44, 2.5);
}

/// An upper arm and a forearm meeting at a bolted elbow.
void armShape(cairo_t* cr, Rgb c, Rgb accent, bool piston)
{
    // Each limb is a straight bar turned into place. The upper arm slopes down to the right by 36
    // degrees, and the forearm rises steeply from the elbow. Restoring before solid keeps the
    // shading running from top to bottom of the icon instead of across the turned bar.
    cairo_save(cr);
    cairo_translate(cr, 36, 34);
    cairo_rotate(cr, kPi / 5);
    roundedRect(cr, -12, -12, 52, 24, 10);
    cairo_restore(cr);
    solid(cr, c, 22, 70);
    cairo_save(cr);
    cairo_translate(cr, 58, 60);
    cairo_rotate(cr, -kPi / 2.6);
    roundedRect(cr, -12, -12, 46, 24, 10);
    cairo_restore(cr);
    solid(cr, shade(c, -0.08), 20, 72);
    if (piston) {
        setColor(cr, ink());
        cairo_set_line_width(cr, 8);
        cairo_move_to(cr, 30, 30);
        cairo_line_to(cr, 66, 30);
        cairo_stroke(cr);
        setColor(cr, shade(rgb("light"), -0.2));
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, 30, 30);
        cairo_line_to(cr, 66, 30);
        cairo_stroke(cr);
    }
    // The bolt comes after both limbs, and after the piston rod if there is one, because it hides
    // the place where the bars overlap.
    circle(cr, 56, 62, 10);
    solid(cr, accent, 52, 72);
    rivet(cr, 56, 62, 3.5);
    gleam(cr, 28, 32, 40, 42, 3.5);
}

void drawArm(cairo_t* cr, Rgb c, Rgb accent)
{
    armShape(cr, c, accent, false);
}

void drawPiston(cairo_t* cr, Rgb c, Rgb accent)
{
    armShape(cr, c, accent, true);
}

void drawBucket(cairo_t* cr, Rgb c, Rgb accent)
{
    roundedRect(cr, 40, 14, 20, 40, 8);
    solid(cr, shade(c, -0.1), 14, 54);
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 48);
    cairo_line_to(cr, 82, 48);
    cairo_line_to(cr, 74, 86);
    cairo_line_to(cr, 26, 86);
    cairo_close_path(cr);
    solid(cr, c, 48, 86);
    // The lip is painted last to cover both the bucket's top edge and the end of the stem behind
    // it.
    roundedRect(cr, 16, 44, 68, 10, 4);
    solid(cr, accent, 44, 54, 2);
    gleam(cr, 28, 60, 32, 78, 3.5);
}

void drawBlade(cairo_t* cr, Rgb c, Rgb accent)
{
    // Blade, guard and grip are built in the same frame, turned 45 degrees about the centre, where
    // up becomes upper right: the tip at (0, -42) lands near (80, 20). To move the sword, all
    // three copies of the transform must change together.
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, kPi / 4);
    cairo_new_path(cr);
    cairo_move_to(cr, -7, 14);
    cairo_line_to(cr, -7, -30);
    cairo_line_to(cr, 0, -42);
    cairo_line_to(cr, 9, -30);
    cairo_line_to(cr, 9, 14);
    cairo_close_path(cr);
    cairo_restore(cr);
    solid(cr, c, 10, 70);
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, kPi / 4);
    roundedRect(cr, -18, 12, 38, 10, 4);
    cairo_restore(cr);
    solid(cr, accent, 50, 72, 2.5);
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, kPi / 4);
    roundedRect(cr, -4, 22, 10, 22, 3);
    cairo_restore(cr);
    solid(cr, shade(rgb("night"), 0.2), 60, 90, 2.5);
    gleam(cr, 44, 44, 64, 24, 2.5);
}

void drawCannon(cairo_t* cr, Rgb c, Rgb accent)
{
    roundedRect(cr, 14, 38, 64, 30, 12);
    solid(cr, c, 38, 68);
    roundedRect(cr, 70, 32, 18, 42, 6);
    solid(cr, accent, 32, 74);
    roundedRect(cr, 24, 64, 22, 22, 6);
    solid(cr, shade(c, -0.2), 64, 86);
    // The rings run from y = 40 to 66, just inside the barrel's 38 to 68, so they do not cross its
    // outline.
    for (double x : {30.0, 44.0, 58.0}) {
        setColor(cr, ink(), 0.5);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, x, 40);
        cairo_line_to(cr, x, 66);
        cairo_stroke(cr);
    }
    gleam(cr, 22, 44, 60, 44, 3.5);
}

void drawTorch(cairo_t* cr, Rgb c, Rgb accent)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 50);
    cairo_line_to(cr, 60, 50);
    cairo_line_to(cr, 56, 90);
    cairo_line_to(cr, 44, 90);
    cairo_close_path(cr);
    solid(cr, c, 50, 90);
    roundedRect(cr, 34, 44, 32, 10, 4);
    solid(cr, shade(c, -0.2), 44, 54, 2);
    cairo_save(cr);
    cairo_translate(cr, 50, 28);
    // The limits given to solid, 10 and 46, are the centre 28 minus and plus the vertical scale
    // 18, so they must change with it. The scale is undone before the stroke, which would
    // otherwise be thick and uneven.
    cairo_scale(cr, 17, 18);
    glyphPath(cr, "flame");
    cairo_restore(cr);
    solid(cr, accent, 10, 46);
    gleam(cr, 45, 60, 46, 80, 3);
}

void drawWhip(cairo_t* cr, Rgb c, Rgb accent)
{
    setColor(cr, ink());
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 34, 66);
    cairo_curve_to(cr, 20, 30, 60, 8, 82, 30);
    cairo_curve_to(cr, 92, 44, 78, 58, 68, 50);
    // The path is kept so that the accent line follows exactly the same curve, with 2.25 of ink on
    // each side.
    cairo_stroke_preserve(cr);
    setColor(cr, accent);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    for (const auto& [x, y] : {std::pair{30.0, 42.0}, {46.0, 22.0}, {68.0, 18.0}, {86.0, 38.0}}) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - 4, y + 2);
        cairo_line_to(cr, x + 2, y - 7);
        cairo_line_to(cr, x + 4, y + 3);
        cairo_close_path(cr);
        solid(cr, shade(accent, -0.3), y - 7, y + 3, 1.5);
    }
    // The handle is painted last to cover the start of the lash at (34, 66).
    cairo_save(cr);
    cairo_translate(cr, 34, 76);
    cairo_rotate(cr, -kPi / 10);
    roundedRect(cr, -8, -14, 16, 30, 5);
    cairo_restore(cr);
    solid(cr, c, 62, 92);
}

void drawEquipmentIcon(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double size = std::min(w, h);
    // The round backdrop every piece sits on, as on the store's cards.
    const double cx = w / 2.0, cy = h / 2.0, r = size / 2.0 - LINE;
    circle(cr, cx, cy + 2, r);
    setColor(cr, ink(), 0.35);
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    // The inner circle of the gradient sits above the centre, so the backdrop looks lit from
    // above.
    cairo_pattern_t* back = cairo_pattern_create_radial(cx, cy - r * 0.3, r * 0.1, cx, cy, r);
    const Rgb inner = shade(rgb("night"), 0.25), outer = rgb("night");
    cairo_pattern_add_color_stop_rgb(back, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(back, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, back);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(back);
    setColor(cr, rgb("light"), 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    const Rgb c = rgb(text(sprite, "color", "steel"));
    const Rgb accent = rgb(text(sprite, "accent", "energy"));
    const std::string part = text(sprite, "part", "plate");
    cairo_save(cr);
    // The part's box takes 80 percent of the shorter side and is centred. At 128 x 128 the scale
    // is 1.024 and the box runs from 12.8 to 115.2. Line widths scale as well, so outlines get
    // thinner on small icons.
    cairo_translate(cr, cx - size * 0.4, cy - size * 0.4);
    cairo_scale(cr, size * 0.8 / 100.0, size * 0.8 / 100.0);
    // Names are matched exactly. An unlisted part throws with its name in the message instead of
    // falling back to another picture.
    if (part == "visor")
        drawVisor(cr, c, accent);
    else if (part == "cap")
        drawCap(cr, c, accent);
    else if (part == "helm")
        drawHelm(cr, c, accent);
    else if (part == "crown")
        drawCrown(cr, c, accent);
    else if (part == "jaw")
        drawJaw(cr, c, accent);
    else if (part == "antenna")
        drawAntenna(cr, c, accent);
    else if (part == "plate")
        drawPlate(cr, c, accent);
    else if (part == "hull")
        drawHull(cr, c, accent);
    else if (part == "core")
        drawCore(cr, c, accent);
    else if (part == "badge")
        drawBadge(cr, c, accent);
    else if (part == "fist")
        drawFist(cr, c, accent);
    else if (part == "glove")
        drawGlove(cr, c, accent);
    else if (part == "arm")
        drawArm(cr, c, accent);
    else if (part == "piston")
        drawPiston(cr, c, accent);
    else if (part == "bucket")
        drawBucket(cr, c, accent);
    else if (part == "blade")
        drawBlade(cr, c, accent);
    else if (part == "cannon")
        drawCannon(cr, c, accent);
    else if (part == "torch")
        drawTorch(cr, c, accent);
    else if (part == "whip")
        drawWhip(cr, c, accent);
    else
        throw std::runtime_error("unknown equipment part: " + part);
    cairo_restore(cr);
}

// A stat's badge: a round plate in the stat's colour with its white glyph, and in the lower
// right corner an arrow, green and pointing up for a gain, red and pointing down for a loss.
void drawStatDelta(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double s = std::min(w, h);
    const Rgb c = rgb(text(sprite, "color", "steel"));
    circle(cr, s * 0.42, s * 0.42, s * 0.38);
    solid(cr, c, s * 0.04, s * 0.8, 2.5);
    // The glyph goes through drawSprite as a small sprite description of its own. Its area, 0.14
    // to 0.70 of s, has the same centre as the plate at 0.42; the size is cut down to whole
    // pixels, so 26.88 becomes 26.
    nlohmann::json glyph = {{"draw", "glyph"}, {"glyph", text(sprite, "glyph", "star")}, {"color", "light"}};
    cairo_save(cr);
    cairo_translate(cr, s * 0.14, s * 0.14);
    drawSprite(cr, glyph, static_cast<int>(s * 0.56), static_cast<int>(s * 0.56));
    cairo_restore(cr);
    const bool up = sprite.value("up", true);
    const Rgb arrow = up ? rgb("nature") : rgb("danger");
    // With s = 100 the up arrow has its tip at (76, 52), its barbs at y = 77.3 and its foot at 96.
    // The down arrow flips the sign of each y offset, so both fill the same square and share the
    // gradient limits below.
    const double ax = s * 0.76, ay = s * 0.74, a = s * 0.22;
    cairo_new_path(cr);
    if (up) {
        cairo_move_to(cr, ax, ay - a);
        cairo_line_to(cr, ax + a, ay + a * 0.15);
        cairo_line_to(cr, ax + a * 0.4, ay + a * 0.15);
        cairo_line_to(cr, ax + a * 0.4, ay + a);
        cairo_line_to(cr, ax - a * 0.4, ay + a);
        cairo_line_to(cr, ax - a * 0.4, ay + a * 0.15);
        cairo_line_to(cr, ax - a, ay + a * 0.15);
    } else {
        cairo_move_to(cr, ax, ay + a);
        cairo_line_to(cr, ax + a, ay - a * 0.15);
        cairo_line_to(cr, ax + a * 0.4, ay - a * 0.15);
        cairo_line_to(cr, ax + a * 0.4, ay - a);
        cairo_line_to(cr, ax - a * 0.4, ay - a);
        cairo_line_to(cr, ax - a * 0.4, ay - a * 0.15);
        cairo_line_to(cr, ax - a, ay - a * 0.15);
    }
    cairo_close_path(cr);
    solid(cr, arrow, ay - a, ay + a, 2);
}

void drawPip(cairo_t* cr, int w, int h)
{
    // The corner radius follows the shorter side: a 30 x 12 pip gets 4. The unnamed namespace
    // keeps this function apart from the drawPip in BotLabDrawing.cpp, which draws a different
    // shape.
    roundedRect(cr, LINE / 2, LINE / 2, w - LINE, h - LINE, std::min(w, h) / 3.0);
    setColor(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    setColor(cr, ink());
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundedRect(cr, LINE + 1, LINE + 1, w - 2 * LINE - 2, (h - 2 * LINE) * 0.35, 2);
    setColor(cr, {1, 1, 1}, 0.6);
    cairo_fill(cr);
}

void drawLock(cairo_t* cr, int w, int h)
{
    const double s = std::min(w, h);
    const double x0 = (w - s) / 2.0, y0 = (h - s) / 2.0;
    // The shackle is stroked in ink and then in a lighter colour, with the arc laid down again
    // because cairo_stroke clears the path. Its ink edge is 0.045 of s per side and grows with the
    // picture, unlike the body's outline, which is LINE wide at any size.
    setColor(cr, ink());
    cairo_set_line_width(cr, s * 0.16);
    cairo_arc(cr, x0 + s * 0.5, y0 + s * 0.42, s * 0.2, kPi, 2 * kPi);
    cairo_stroke(cr);
    setColor(cr, shade(rgb("light"), -0.25));
    cairo_set_line_width(cr, s * 0.07);
    cairo_arc(cr, x0 + s * 0.5, y0 + s * 0.42, s * 0.2, kPi, 2 * kPi);
    cairo_stroke(cr);
    roundedRect(cr, x0 + s * 0.2, y0 + s * 0.42, s * 0.6, s * 0.46, s * 0.08);
    solid(cr, rgb("coin"), y0 + s * 0.42, y0 + s * 0.88);
    circle(cr, x0 + s * 0.5, y0 + s * 0.6, s * 0.07);
    setColor(cr, ink());
    cairo_fill(cr);
    cairo_move_to(cr, x0 + s * 0.5, y0 + s * 0.62);
    cairo_line_to(cr, x0 + s * 0.5, y0 + s * 0.76);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    gleam(cr, x0 + s * 0.28, y0 + s * 0.5, x0 + s * 0.28, y0 + s * 0.7, s * 0.05);
}

void drawGlow(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb c = rgb(text(sprite, "color", "energy"));
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    // All three stops share one colour and only the alpha falls, from 0.85 through 0.35 to 0, so
    // the light fades without turning dark. Past the radius the last stop carries on, and
    // cairo_paint therefore leaves the corners unchanged.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.55, c.r, c.g, c.b, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

} // namespace

// Returns false without painting when the kind is not one of these. An icon with an unknown part
// throws instead, since its kind was recognised.
bool drawEquipmentSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height)
{
    if (kind == "equipmentIcon")
        drawEquipmentIcon(cr, sprite, width, height);
    else if (kind == "statDelta")
        drawStatDelta(cr, sprite, width, height);
    else if (kind == "shopPip")
        drawPip(cr, width, height);
    else if (kind == "shopLock")
        drawLock(cr, width, height);
    else if (kind == "shopGlow")
        drawGlow(cr, sprite, width, height);
    else
        return false;
    return true;
}

} // namespace arttool
