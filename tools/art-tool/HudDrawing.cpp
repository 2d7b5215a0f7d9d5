#include "HudDrawing.hpp"

#include <algorithm>
#include <cmath>

#include "ArtDrawing.hpp"
#include "CairoPaint.hpp"
#include "SpriteValues.hpp"

namespace arttool {

namespace {

void outline(cairo_t* cr, Rgb c, double width, double alpha = 1)
{
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

/// The game's glyph (heart, shield, bolt, star and the others of the art tool) in the box at
/// (x, y) of the size, drawn as the "glyph" drawing draws it.
void glyphIn(cairo_t* cr, const std::string& glyph, const std::string& color, double x, double y, int w, int h)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    drawSprite(cr, nlohmann::json{{"draw", "glyph"}, {"glyph", glyph}, {"color", color}}, w, h);
    cairo_restore(cr);
}

// A bar's trough: a dark pill with the ink outline and a shadow under its upper edge.
void drawTrough(cairo_t* cr, int w, int h)
{
    const double r = h / 2.0 - LINE / 2;
    roundedRect(cr, LINE / 2, LINE / 2, w - LINE, h - LINE, r);
    gradient(cr, shade(rgb("night"), -0.35), 0, h, 0.08);
    outline(cr, ink(), LINE);
    roundedRect(cr, LINE + 1, LINE + 1, w - 2 * LINE - 2, (h - 2 * LINE) * 0.45, r);
    setColor(cr, {0, 0, 0}, 0.22);
    cairo_fill(cr);
}

// A bar's fill: a pill of the colour with a highlight stripe and a darker rim.
void drawFill(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    Rgb c = rgb(text(sprite, "color", "nature"));
    c = shade(c, number(sprite, "lighten", 0));
    const double alpha = number(sprite, "alpha", 1);
    roundedRect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
    gradient(cr, c, 0, h, 0.22, alpha);
    outline(cr, shade(c, -0.45), 2, alpha);
    roundedRect(cr, h * 0.3, h * 0.18, w - h * 0.6, h * 0.22, h * 0.11);
    setColor(cr, {1, 1, 1}, 0.35 * alpha);
    cairo_fill(cr);
}

// A round badge of the colour with a white glyph: the bars' heart and shield, the kelvo tap.
void drawBadge(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb c = rgb(text(sprite, "color", "danger"));
    const double r = std::min(w, h) / 2.0 - LINE / 2 - 1;
    cairo_arc(cr, w / 2.0, h / 2.0, r, 0, 2 * kPi);
    gradient(cr, c, 0, h, 0.25);
    outline(cr, ink(), LINE);
    cairo_arc(cr, w / 2.0, h / 2.0, r - 4, kPi * 1.1, kPi * 1.9);
    outline(cr, {1, 1, 1}, 2.5, 0.45);
    const double inner = r * 1.25;
    glyphIn(cr, text(sprite, "glyph", "heart"), "light", w / 2.0 - inner / 2, h / 2.0 - inner / 2,
            static_cast<int>(std::lround(inner)), static_cast<int>(std::lround(inner)));
}

// A four-point sparkle centred at (x, y) of radius r.
void sparkle(cairo_t* cr, double x, double y, double r)
{
    cairo_move_to(cr, x, y - r);
    cairo_curve_to(cr, x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y);
    cairo_curve_to(cr, x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r);
    cairo_curve_to(cr, x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y);
    cairo_curve_to(cr, x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r);
    cairo_close_path(cr);
}

// The gain effect over a bar: a wash of the colour and sparkles that rise and twinkle with "t".
void drawSparkle(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double t = number(sprite, "t", 0);
    const Rgb c = rgb(text(sprite, "color", "nature"));
    const double wash = std::sin(t * kPi);
    roundedRect(cr, 2, h * 0.3, w - 4, h * 0.55, h * 0.27);
    setColor(cr, shade(c, 0.6), 0.35 * wash);
    cairo_fill(cr);
    const int count = 7;
    for (int i = 0; i < count; ++i) {
        const double phase = std::fmod(t + i * 0.37, 1.0);
        const double x = w * (0.08 + 0.84 * (i + 0.5) / count);
        const double y = h * (0.85 - 0.7 * phase);
        const double r = h * 0.2 * std::sin(phase * kPi) + 1;
        sparkle(cr, x, y, r);
        setColor(cr, {1, 1, 1}, 0.95);
        cairo_fill_preserve(cr);
        outline(cr, shade(c, -0.2), 1.5, 0.9);
    }
}

// One quarter of the kelvo bar, white so that the segment's colour tints it, filled from the
// left to (1 + 15 t) sixteenths of its width.
void drawSegmentFill(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double t = number(sprite, "t", 1);
    const double filled = w * (1 + 15 * t) / 16;
    roundedRect(cr, 0, 0, filled, h, 5);
    gradient(cr, {0.93, 0.93, 0.93}, 0, h, 0.07);
    cairo_new_path(cr);
    roundedRect(cr, 3, h * 0.16, std::max(filled - 6, 0.0), h * 0.24, h * 0.12);
    setColor(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
    cairo_move_to(cr, 0, h - 1.5);
    cairo_line_to(cr, filled, h - 1.5);
    outline(cr, {0.55, 0.55, 0.55}, 3);
}

// A caption in white bold letters with a thick ink outline, centred in its box.
void drawCaption(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const std::string words = text(sprite, "text", "");
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    double size = number(sprite, "size", h * 0.7);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words.c_str(), &extents);
    // A caption wider than its box is set smaller.
    if (extents.width > w - 10) {
        size *= (w - 10) / extents.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, words.c_str(), &extents);
    }
    cairo_move_to(cr, (w - extents.width) / 2 - extents.x_bearing, (h - extents.height) / 2 - extents.y_bearing);
    cairo_text_path(cr, words.c_str());
    setColor(cr, ink());
    cairo_set_line_width(cr, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
}

// The kelvo meter's frame: a night panel with a light rim, its trough across the middle and
// ticks between the four quarters.
void drawKelvoFrame(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    roundedRect(cr, LINE / 2, LINE / 2, w - LINE, h - LINE, 18);
    gradient(cr, rgb("night"), 0, h, 0.1);
    outline(cr, ink(), LINE);
    roundedRect(cr, LINE + 2, LINE + 2, w - 2 * LINE - 4, h - 2 * LINE - 4, 14);
    outline(cr, rgb("light"), 2, 0.55);
    const double sx = number(sprite, "slotX", 16), sy = number(sprite, "slotY", 16);
    const double sw = number(sprite, "slotW", w - 32), sh = number(sprite, "slotH", h - 32);
    roundedRect(cr, sx - 3, sy - 3, sw + 6, sh + 6, 7);
    gradient(cr, shade(rgb("night"), -0.45), sy, sy + sh, 0.05);
    outline(cr, ink(), 2);
    for (int q = 1; q < 4; ++q) {
        const double x = sx + sw * q / 4.0;
        cairo_move_to(cr, x, sy - 6);
        cairo_line_to(cr, x, sy + sh + 6);
    }
    outline(cr, rgb("light"), 2, 0.35);
}

// A soft glow of the colour, strongest in the middle and gone at the edges.
void drawGlow(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb c = rgb(text(sprite, "color", "energy"));
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, w / 2.0, h / 2.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// A padlock: a shackle over a body with a keyhole, centred at (cx, cy), of height s.
void padlock(cairo_t* cr, double cx, double cy, double s)
{
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.24, kPi, 2 * kPi);
    outline(cr, ink(), s * 0.2);
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.24, kPi, 2 * kPi);
    outline(cr, shade(rgb("steel"), 0.45), s * 0.1);
    roundedRect(cr, cx - s * 0.36, cy - s * 0.12, s * 0.72, s * 0.55, s * 0.1);
    gradient(cr, rgb("coin"), cy - s * 0.12, cy + s * 0.43, 0.2);
    outline(cr, ink(), LINE);
    cairo_arc(cr, cx, cy + s * 0.1, s * 0.07, 0, 2 * kPi);
    cairo_rectangle(cr, cx - s * 0.03, cy + s * 0.1, s * 0.06, s * 0.16);
    setColor(cr, ink());
    cairo_fill(cr);
}

// A power-up meter's frame: a steel panel with its dark slot; the locked one greyed with a padlock.
void drawMeterFrame(cairo_t* cr, const nlohmann::json& sprite, int w, int h, bool locked)
{
    Rgb c = rgb("steel");
    if (locked)
        c = shade(c, -0.3);
    roundedRect(cr, LINE / 2, LINE / 2, w - LINE, h - LINE, 16);
    gradient(cr, c, 0, h, 0.18);
    outline(cr, ink(), LINE);
    roundedRect(cr, LINE + 2, LINE + 2, w - 2 * LINE - 4, h * 0.3, 12);
    setColor(cr, {1, 1, 1}, locked ? 0.08 : 0.16);
    cairo_fill(cr);
    const double sx = number(sprite, "slotX", 12), sy = number(sprite, "slotY", 12);
    const double sw = number(sprite, "slotW", w - 24), sh = number(sprite, "slotH", h - 24);
    roundedRect(cr, sx - 2, sy - 2, sw + 4, sh + 4, 10);
    gradient(cr, shade(rgb("night"), -0.4), sy, sy + sh, 0.06);
    outline(cr, ink(), 2);
    if (locked)
        padlock(cr, w / 2.0, sy + sh / 2.0, std::min(sw, sh) * 0.7);
}

// A power-up meter's fill: the slot's rounded shape in the colour, lit on its left.
void drawSlotFill(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb c = rgb(text(sprite, "color", "energy"));
    const double alpha = number(sprite, "alpha", 1);
    roundedRect(cr, 0, 0, w, h, 9);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    const Rgb lit = shade(c, 0.3), dark = shade(c, -0.2);
    cairo_pattern_add_color_stop_rgba(p, 0, lit.r, lit.g, lit.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, dark.r, dark.g, dark.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Rungs that read as charge levels.
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, 4, h * i / 4.0);
        cairo_line_to(cr, w - 4, h * i / 4.0);
    }
    outline(cr, shade(c, -0.45), 1.5, 0.45 * alpha);
}

// The ready look of a power-up meter: a thick glowing ring in energy around its frame.
void drawReadyRing(cairo_t* cr, int w, int h)
{
    const Rgb c = rgb("energy");
    for (int i = 4; i >= 1; --i) {
        roundedRect(cr, 6 - i, 6 - i, w - 12 + 2 * i, h - 12 + 2 * i, 18 + i);
        outline(cr, c, 2.0 * i, 0.18);
    }
    roundedRect(cr, 6, 6, w - 12, h - 12, 18);
    outline(cr, shade(c, 0.3), 4);
    roundedRect(cr, 6, 6, w - 12, h - 12, 18);
    outline(cr, ink(), 1.5, 0.7);
}

// A key standing upright: a ring bow on top, the shaft down and two teeth at its foot; gold
// when earned, a dark silhouette otherwise.
void keyPath(cairo_t* cr, double w, double h)
{
    const double cx = w / 2.0, bowR = w * 0.26, bowY = h * 0.3;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, bowY, bowR, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    roundedRect(cr, cx - w * 0.11, bowY + bowR * 0.7, w * 0.22, h * 0.94 - bowY - bowR * 0.7, w * 0.05);
    cairo_new_sub_path(cr);
    roundedRect(cr, cx, h * 0.62, w * 0.3, h * 0.12, w * 0.03);
    cairo_new_sub_path(cr);
    roundedRect(cr, cx, h * 0.8, w * 0.24, h * 0.12, w * 0.03);
}

void drawKey(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const bool earned = sprite.value("earned", false);
    const Rgb rim = earned ? ink() : shade(rgb("steel"), -0.1);
    // The outline goes round the bow, shaft and teeth together: stroked wide first, the fill laid over it.
    keyPath(cr, w, h);
    outline(cr, rim, 2 * LINE);
    keyPath(cr, w, h);
    if (earned)
        gradient(cr, rgb("coin"), 0, h, 0.3);
    else
        gradient(cr, shade(rgb("night"), -0.3), 0, h, 0.05);
    cairo_new_path(cr);
    // The bow's hole and, on a won key, a shine down the shaft.
    cairo_arc(cr, w / 2.0, h * 0.3, w * 0.1, 0, 2 * kPi);
    setColor(cr, shade(rgb("night"), -0.2));
    cairo_fill_preserve(cr);
    outline(cr, rim, 2);
    if (earned) {
        roundedRect(cr, w / 2.0 - w * 0.06, h * 0.56, w * 0.05, h * 0.32, w * 0.02);
        setColor(cr, {1, 1, 1}, 0.6);
        cairo_fill(cr);
        cairo_arc(cr, w / 2.0, h * 0.3, w * 0.19, kPi * 1.1, kPi * 1.6);
        outline(cr, {1, 1, 1}, 2, 0.6);
    }
}

// The outline of a plate, in light: the moves counter's pulsing border.
void drawRingRect(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const double r = number(sprite, "radius", 16);
    roundedRect(cr, 3, 3, w - 6, h - 6, r);
    outline(cr, rgb(text(sprite, "color", "light")), 5);
}

// A round button: the body in "color" with a drop shadow, the pause bars in white.
void drawRoundButton(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const std::string state = text(sprite, "state", "up");
    Rgb c = rgb(text(sprite, "color", "steel"));
    if (state == "hover")
        c = shade(c, 0.15);
    const bool down = state == "down";
    const double shadow = 4, r = std::min<double>(w, h - shadow) / 2.0 - LINE / 2;
    const double cx = w / 2.0, cy = r + LINE / 2 + (down ? 2 : 0);
    if (!down) {
        cairo_arc(cr, cx, cy + shadow, r, 0, 2 * kPi);
        setColor(cr, ink(), 0.55);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    gradient(cr, c, cy - r, cy + r, 0.22);
    outline(cr, ink(), LINE);
    cairo_arc(cr, cx, cy, r - 5, kPi * 1.15, kPi * 1.85);
    outline(cr, {1, 1, 1}, 3, 0.35);
    if (sprite.value("pause", true)) {
        for (const double x : {cx - r * 0.3, cx + r * 0.1}) {
            roundedRect(cr, x, cy - r * 0.38, r * 0.2, r * 0.76, r * 0.06);
            setColor(cr, {1, 1, 1});
            cairo_fill_preserve(cr);
            outline(cr, ink(), 2.5);
        }
    }
}

// A speech bubble: a white rounded balloon with its tail at the lower left.
void drawSpeechBubble(cairo_t* cr, int w, int h)
{
    const double tail = h * 0.22;
    roundedRect(cr, LINE, LINE, w - 2 * LINE, h - tail - LINE, 20);
    cairo_move_to(cr, w * 0.22, h - tail - LINE);
    cairo_line_to(cr, w * 0.12, h - LINE);
    cairo_line_to(cr, w * 0.38, h - tail - LINE);
    cairo_close_path(cr);
    setColor(cr, rgb("light"));
    cairo_fill_preserve(cr);
    outline(cr, ink(), LINE);
}

// An hourglass in a round badge: the enemy's wait.
void drawHourglass(cairo_t* cr, int w, int h)
{
    const double r = std::min(w, h) / 2.0 - LINE / 2 - 1;
    const double cx = w / 2.0, cy = h / 2.0;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    gradient(cr, rgb("fire"), cy - r, cy + r, 0.22);
    outline(cr, ink(), LINE);
    const double s = r * 0.6;
    cairo_move_to(cr, cx - s * 0.7, cy - s);
    cairo_line_to(cr, cx + s * 0.7, cy - s);
    cairo_line_to(cr, cx + s * 0.1, cy);
    cairo_line_to(cr, cx + s * 0.7, cy + s);
    cairo_line_to(cr, cx - s * 0.7, cy + s);
    cairo_line_to(cr, cx - s * 0.1, cy);
    cairo_close_path(cr);
    setColor(cr, rgb("light"));
    cairo_fill_preserve(cr);
    outline(cr, ink(), 2.5);
    cairo_move_to(cr, cx - s * 0.45, cy + s * 0.85);
    cairo_line_to(cr, cx + s * 0.45, cy + s * 0.85);
    cairo_line_to(cr, cx, cy + s * 0.3);
    cairo_close_path(cr);
    setColor(cr, rgb("coin"));
    cairo_fill(cr);
}

} // namespace

bool drawHudSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height)
{
    if (kind == "hudTrough")
        drawTrough(cr, width, height);
    else if (kind == "hudFill")
        drawFill(cr, sprite, width, height);
    else if (kind == "hudBadge")
        drawBadge(cr, sprite, width, height);
    else if (kind == "hudSparkle")
        drawSparkle(cr, sprite, width, height);
    else if (kind == "segmentFill")
        drawSegmentFill(cr, sprite, width, height);
    else if (kind == "caption")
        drawCaption(cr, sprite, width, height);
    else if (kind == "kelvoFrame")
        drawKelvoFrame(cr, sprite, width, height);
    else if (kind == "glow")
        drawGlow(cr, sprite, width, height);
    else if (kind == "meterFrame" || kind == "meterFrameLocked")
        drawMeterFrame(cr, sprite, width, height, kind == "meterFrameLocked");
    else if (kind == "slotFill")
        drawSlotFill(cr, sprite, width, height);
    else if (kind == "readyRing")
        drawReadyRing(cr, width, height);
    else if (kind == "key")
        drawKey(cr, sprite, width, height);
    else if (kind == "ringRect")
        drawRingRect(cr, sprite, width, height);
    else if (kind == "roundButton")
        drawRoundButton(cr, sprite, width, height);
    else if (kind == "speechBubble")
        drawSpeechBubble(cr, width, height);
    else if (kind == "hourglass")
        drawHourglass(cr, width, height);
    else
        return false;
    return true;
}

} // namespace arttool
