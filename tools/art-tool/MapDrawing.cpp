/*
 * Draws the pictures of the map screen, from whole region backgrounds to single road tiles, nodes,
 * keys and buttons, with cairo vector paths. drawMapSprite at the end picks the drawing by its
 * kind string, and the drawing reads its options from the sprite's JSON. The terrain painters work
 * from back to front: ground, top edge, props, then fine specks. Each terrain makes one Dice with
 * a fixed seed and hands it to blob, scatter and the props, so one extra draw from it shifts
 * everything random that follows. The helpers share the cairo context's current path: a fill or
 * stroke empties it, a preserving fill keeps it for the next call.
 */
#include "MapDrawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ArtDrawing.hpp"
#include "CairoPaint.hpp"
#include "SpriteValues.hpp"

namespace arttool {

namespace {

/// A small deterministic generator, so that every build draws the same map.
class Dice {
  public:
    // The multiplication spreads small seeds such as 11 and 23 over all 32 bits. Adding 1 makes
    // seed 0 start at 1, because a state of 0 would stay 0 through the shifts below and give
    // nothing but zeros.
    explicit Dice(std::uint32_t seed) : _state(seed * 2654435761u + 1) {}
    double next()
    {
        // An xorshift step. The three shifts work on each other's results, so changing their order
        // or sizes changes every map drawn from the sequence.
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // The value is one of 100000 steps from 0 to 0.99999, so 1 itself is not returned and a
        // test such as next() < 0.5 splits the draws about evenly.
        return (_state % 100000) / 100000.0;
    }
    // Uses up exactly one draw and gives a value from a to just short of b: range(34, 58) with a
    // draw of 0.5 gives 46.
    double range(double a, double b) { return a + (b - a) * next(); }

  private:
    std::uint32_t _state;
};

// Fills and then outlines the current path, which the final stroke empties, so the caller can
// start the next shape at once. The stroke is centred on the path, so half of the line's width
// lies over the fill and half outside it. Source colour, line width and join stay changed
// afterwards.
void fillOutlined(cairo_t* cr, Rgb fill, double alpha = 1, double line = LINE)
{
    setColor(cr, fill, alpha);
    cairo_fill_preserve(cr);
    setColor(cr, ink(), alpha);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Fills the current path but keeps it, unlike fillOutlined, so that the caller can stroke the same
// shape. A caller that wants no outline has to drop the path with cairo_new_path. Above y0 and
// below y1 the end colours simply continue, as cairo pads gradients by default.
void verticalGradient(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double alpha = 1)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern since cairo_set_source, so this gives up
    // just the one taken at creation.
    cairo_pattern_destroy(p);
}

void radialGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    // The outer stop keeps the colour and lowers only the alpha to 0, so the glow fades out at r
    // without a visible rim or a shift in hue.
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Adds an ellipse to the current path by scaling a unit circle. The path keeps its shape after the
// restore, while a later stroke gets an even width because the scaling is gone by then. Both radii
// must be other than 0, since cairo refuses a scale of 0 and puts the context into an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path the arc would be joined by a straight line to whatever point the path
    // ended on.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

/// An irregular rounded blob around (cx, cy) as a new path.
void blob(cairo_t* cr, Dice& dice, double cx, double cy, double rx, double ry, int lobes = 9)
{
    // The blob is built in two passes: first a ring of points, each pushed in or out to between
    // 0.82 and 1.12 of the radii, then a smooth curve through the middles between neighbours. It
    // takes one draw per lobe and leaves the path for the caller to fill.
    cairo_new_path(cr);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < lobes; ++i) {
        const double a = 2 * kPi * i / lobes;
        const double k = dice.range(0.82, 1.12);
        pts.emplace_back(cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k);
    }
    for (int i = 0; i < lobes; ++i) {
        const auto& p0 = pts[i];
        const auto& p1 = pts[(i + 1) % lobes];
        const double mx = (p0.first + p1.first) / 2, my = (p0.second + p1.second) / 2;
        if (i == 0) {
            // The curve starts halfway between the last and the first point. The last round of the
            // loop ends on that same spot, so the closing line has no length and leaves no corner.
            const auto& pl = pts[lobes - 1];
            cairo_move_to(cr, (pl.first + p0.first) / 2, (pl.second + p0.second) / 2);
        }
        // Both control points are the ring point itself, so the curve bulges towards it without
        // touching it: halfway along, it has a weight of three quarters on that point and one
        // eighth on each of the two middles.
        cairo_curve_to(cr, p0.first, p0.second, p0.first, p0.second, mx, my);
    }
    cairo_close_path(cr);
}

/// The centres of the road cells of a path grid, to keep props off the roads.
std::vector<std::pair<double, double>> roadCells(const nlohmann::json& sprite)
{
    // The result stays empty when the sprite has no "avoid" grid, and then props are held back
    // just by the limits in clearOfRoads.
    std::vector<std::pair<double, double>> cells;
    if (!sprite.contains("avoid"))
        return cells;
    // Cell centres lie at offset plus index times tile. With the defaults, column 3 of row 0 is at
    // x = 40 + 3 * 80 = 280 and y = 40.
    const double tile = sprite.value("tile", 80.0), offset = sprite.value("offset", 40.0);
    int row = 0;
    for (const auto& line : sprite.at("avoid")) {
        const auto s = line.get<std::string>();
        for (std::size_t col = 0; col < s.size(); ++col)
            if (s[col] != ' ')
                cells.emplace_back(offset + col * tile, offset + row * tile);
        // The row counts even when its string is blank or short, which keeps the rows below it at
        // their right height.
        ++row;
    }
    return cells;
}

// Tells whether a prop of radius r may stand at (x, y). It is blocked by a road cell when it is
// nearer than 40 + r on both axes, 40 being half of the default tile: with r = 34 it must be at
// least 74 away on one axis. Larger props also have to stay further below the top panel, so r = 50
// needs y above 125.
bool clearOfRoads(const std::vector<std::pair<double, double>>& cells, double x, double y, double r)
{
    for (const auto& [cx, cy] : cells)
        if (std::abs(cx - x) < 40 + r && std::abs(cy - y) < 40 + r)
            return false;
    // The panels along the top and the bottom of the map screen.
    return y > 110 + r * 0.3 && y < 690;
}

// --- Props -----------------------------------------------------------------------------------

void scrapPile(cairo_t* cr, Dice& dice, double x, double y, double s)
{
    // The shadow goes down first, so that the pile covers its upper part and only the lower edge
    // shows.
    setColor(cr, {0, 0, 0}, 0.18);
    ellipse(cr, x, y + s * 0.35, s * 1.05, s * 0.32);
    cairo_fill(cr);
    blob(cr, dice, x, y, s, s * 0.6, 8);
    verticalGradient(cr, shade(rgb("steel"), 0.25), shade(rgb("steel"), -0.25), y - s * 0.6, y + s * 0.6);
    setColor(cr, ink());
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    // Bits sticking out: rusty plates, a tyre and a gear.
    for (int i = 0; i < 3; ++i) {
        // The offsets lean to the left and upwards, which leaves the right side for the tyre drawn
        // after the plates.
        const double px = x + dice.range(-0.55, 0.45) * s, py = y + dice.range(-0.45, 0.1) * s;
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_rotate(cr, dice.range(-0.6, 0.6));
        roundedRect(cr, 0, 0, s * 0.42, s * 0.22, 3);
        fillOutlined(cr, i == 1 ? rgb("fire") : shade(rgb("fire"), -0.35));
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, x + s * 0.45, y - s * 0.05, s * 0.24, 0, 2 * kPi);
    fillOutlined(cr, shade(rgb("ink"), 0.15));
    cairo_arc(cr, x + s * 0.45, y - s * 0.05, s * 0.1, 0, 2 * kPi);
    fillOutlined(cr, rgb("steel"), 1, 2);
    setColor(cr, shade(rgb("light"), 0), 0.35);
    ellipse(cr, x - s * 0.3, y - s * 0.35, s * 0.3, s * 0.09);
    cairo_fill(cr);
}

// Here (x, y) is the upper left corner, whereas scrapPile and the other scattered props take their
// middle or foot. The box is s wide but only 0.9 s high, and the two crossed boards stay 6 units
// inside it.
void crate(cairo_t* cr, double x, double y, double s, Rgb wood)
{
    setColor(cr, {0, 0, 0}, 0.2);
    ellipse(cr, x + s * 0.5, y + s * 0.98, s * 0.62, s * 0.14);
    cairo_fill(cr);
    roundedRect(cr, x, y, s, s * 0.9, 5);
    verticalGradient(cr, shade(wood, 0.18), shade(wood, -0.2), y, y + s);
    setColor(cr, ink());
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    setColor(cr, shade(wood, -0.4));
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, x + 6, y + 6);
    cairo_line_to(cr, x + s - 6, y + s * 0.9 - 6);
    cairo_move_to(cr, x + s - 6, y + 6);
    cairo_line_to(cr, x + 6, y + s * 0.9 - 6);
    cairo_stroke(cr);
}

// The point (x, y) is the foot of the trunk, and the tree rises to about 1.19 s above it.
void pineTree(cairo_t* cr, double x, double y, double s)
{
    setColor(cr, {0.2, 0.35, 0.6}, 0.22);
    ellipse(cr, x, y + s * 0.05, s * 0.55, s * 0.14);
    cairo_fill(cr);
    roundedRect(cr, x - s * 0.08, y - s * 0.25, s * 0.16, s * 0.3, 2);
    fillOutlined(cr, shade(rgb("fire"), -0.55));
    for (int i = 0; i < 3; ++i) {
        // The tiers go from the bottom up, each narrower and laid over the one below. For s = 40
        // their half widths are 22, 17.2 and 12.4.
        const double w = s * (0.55 - i * 0.12), top = y - s * (0.55 + i * 0.32), base = y - s * (0.15 + i * 0.3);
        cairo_new_path(cr);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + w, base);
        cairo_line_to(cr, x - w, base);
        cairo_close_path(cr);
        fillOutlined(cr, shade(rgb("nature"), -0.35 + i * 0.06));
        cairo_new_path(cr);
        cairo_move_to(cr, x, top + 2);
        // The snow takes 0.45 of the tier's half width at 0.45 of its height, so its sides follow
        // the slopes of the tier.
        cairo_line_to(cr, x + w * 0.45, top + (base - top) * 0.45);
        cairo_line_to(cr, x - w * 0.45, top + (base - top) * 0.45);
        cairo_close_path(cr);
        setColor(cr, rgb("light"), 0.95);
        cairo_fill(cr);
    }
}

void mountain(cairo_t* cr, double x, double base, double w, double h)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x - w / 2, base);
    cairo_line_to(cr, x, base - h);
    cairo_line_to(cr, x + w / 2, base);
    cairo_close_path(cr);
    verticalGradient(cr, {0.55, 0.64, 0.80}, {0.40, 0.48, 0.64}, base - h, base);
    setColor(cr, ink());
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, base - h + 2);
    // At 0.68 of the height the mountain's slope is 0.32 * w / 2 = 0.16 w from the middle, so the
    // outer corners of the snow cap sit right on the slopes. The three points between them make
    // its ragged lower edge.
    cairo_line_to(cr, x + w * 0.16, base - h * 0.68);
    cairo_line_to(cr, x + w * 0.05, base - h * 0.72);
    cairo_line_to(cr, x - w * 0.04, base - h * 0.64);
    cairo_line_to(cr, x - w * 0.16, base - h * 0.68);
    cairo_close_path(cr);
    setColor(cr, rgb("light"));
    cairo_fill(cr);
}

void pipe(cairo_t* cr, double x0, double y0, double x1, double y1, double w, Rgb c)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColor(cr, ink());
    // The outline is a wider line under the coloured one, showing LINE on each side. The butt caps
    // keep the pipe's ends open, so it seems to run on past the picture's edge.
    cairo_set_line_width(cr, w + 2 * LINE);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    setColor(cr, shade(c, 0.45), 0.8);
    cairo_set_line_width(cr, w * 0.22);
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // This is the pipe's normal, scaled to 0.22 of its width. A pipe drawn from left to right gets
    // its highlight below the middle, 5.72 lower for a width of 26, and swapping the ends moves it
    // to the other side. The two ends must differ, because len is a divisor.
    const double nx = -dy / len * w * 0.22, ny = dx / len * w * 0.22;
    cairo_move_to(cr, x0 + nx, y0 + ny);
    cairo_line_to(cr, x1 + nx, y1 + ny);
    cairo_stroke(cr);
}

void hazardBand(cairo_t* cr, double x, double y, double w, double h)
{
    // The clip cuts the slanted stripes to the band, and the restore must come before the outline,
    // or the outer half of that line would be clipped away too.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setColor(cr, rgb("energy"));
    cairo_paint(cr);
    setColor(cr, ink());
    // Stripes are 0.8 h wide and repeat every 1.6 h, so for h = 18 they are 14.4 wide and 28.8
    // apart. Starting h to the left of the band lets a slanted stripe enter from the edge. The
    // height must be above 0, since the step would otherwise not advance.
    for (double sx = x - h; sx < x + w + h; sx += 2 * h * 0.8) {
        cairo_move_to(cr, sx, y + h);
        cairo_line_to(cr, sx + h * 0.8, y + h);
        cairo_line_to(cr, sx + h * 1.6, y);
        cairo_line_to(cr, sx + h * 0.8, y);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, x, y, w, h);
    setColor(cr, ink());
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
}

/// Scatters `count` props drawn by `draw(x, y, scale)` where no road runs.
template <class Draw>
void scatter(Dice& dice, const std::vector<std::pair<double, double>>& roads, int count, double minS, double maxS,
             int w, int h, Draw draw)
{
    // Places props by trial: a random spot is thrown away when it is on a road, under a panel or
    // too near another prop. At most 40 tries per wanted prop keep a crowded map from looping
    // forever, so fewer than count may be placed.
    int placed = 0;
    std::vector<std::pair<double, double>> taken;
    for (int attempt = 0; attempt < count * 40 && placed < count; ++attempt) {
        // A rejected try has used up its draws as well, so a changed road grid also moves the
        // props that come after the first different verdict.
        const double x = dice.range(30, w - 30), y = dice.range(60, h - 20), s = dice.range(minS, maxS);
        if (!clearOfRoads(roads, x, y, s))
            continue;
        bool crowded = false;
        for (const auto& [tx, ty] : taken)
            crowded = crowded || std::hypot(tx - x, ty - y) < s * 2.2;
        if (crowded)
            continue;
        // Only the place is remembered, not the size, so the spacing follows the newer prop: one
        // of size 34 needs 74.8 to each earlier one.
        taken.emplace_back(x, y);
        draw(x, y, s);
        ++placed;
    }
}

// --- Terrain ---------------------------------------------------------------------------------

void drawJunkyard(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    Dice dice(11);
    cairo_rectangle(cr, 0, 0, w, h);
    verticalGradient(cr, {0.80, 0.58, 0.36}, {0.66, 0.43, 0.25}, 0, h);
    cairo_new_path(cr);
    // Dirt patches and oil stains.
    for (int i = 0; i < 26; ++i) {
        blob(cr, dice, dice.range(0, w), dice.range(0, h), dice.range(40, 120), dice.range(20, 60));
        // Two patches out of three are dark and the third is light, with the low alpha letting the
        // ground gradient show through.
        setColor(cr, i % 3 ? Rgb{0.58, 0.37, 0.22} : Rgb{0.86, 0.66, 0.43}, 0.35);
        cairo_fill(cr);
    }
    for (int i = 0; i < 8; ++i) {
        const double x = dice.range(0, w), y = dice.range(120, h);
        ellipse(cr, x, y, dice.range(18, 40), dice.range(8, 16));
        setColor(cr, {0.16, 0.14, 0.2}, 0.45);
        cairo_fill(cr);
    }
    // A fence along the top.
    for (double x = 0; x < w; x += 38) {
        roundedRect(cr, x + 4, 18, 10, 70, 3);
        fillOutlined(cr, shade(rgb("steel"), -0.1));
    }
    cairo_rectangle(cr, 0, 34, w, 8);
    fillOutlined(cr, rgb("steel"));
    cairo_rectangle(cr, 0, 66, w, 8);
    fillOutlined(cr, rgb("steel"));
    const auto roads = roadCells(sprite);
    // The pile draws from the same dice that scatter uses to choose places, so a change in
    // scrapPile moves the later piles and the pebbles too.
    scatter(dice, roads, 14, 34, 58, w, h, [&](double x, double y, double s) { scrapPile(cr, dice, x, y, s); });
    // Pebbles.
    for (int i = 0; i < 160; ++i) {
        const double x = dice.range(0, w), y = dice.range(90, h);
        // Pebbles are not checked against the roads or the props and may lie on top of a scrap
        // pile.
        ellipse(cr, x, y, dice.range(2, 5), dice.range(1.5, 3.5));
        setColor(cr, i % 2 ? Rgb{0.52, 0.33, 0.2} : Rgb{0.93, 0.78, 0.56}, 0.7);
        cairo_fill(cr);
    }
}

void drawWorks(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    Dice dice(23);
    const Rgb floor = shade(rgb("steel"), -0.08);
    for (int y = 0; y < h; y += 100)
        for (int x = 0; x < w; x += 100) {
            cairo_rectangle(cr, x, y, 100, 100);
            // One draw per plate makes it slightly lighter or darker, so that the floor does not
            // look like one flat sheet.
            const double k = dice.range(-0.08, 0.08);
            setColor(cr, shade(floor, k));
            cairo_fill(cr);
            // The 3 wide line is inset by 1.5 and so stays wholly inside its own plate. The next
            // plate does not paint over it, and two neighbours together show a seam of 6.
            cairo_rectangle(cr, x + 1.5, y + 1.5, 97, 97);
            setColor(cr, shade(floor, -0.45), 0.8);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            for (const auto& [rx, ry] : {std::pair{10, 10}, {90, 10}, {10, 90}, {90, 90}}) {
                cairo_arc(cr, x + rx, y + ry, 4, 0, 2 * kPi);
                setColor(cr, shade(floor, 0.3));
                cairo_fill_preserve(cr);
                setColor(cr, ink(), 0.7);
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
            // Tread plate.
            if (dice.next() < 0.35)
                for (int i = 0; i < 5; ++i)
                    for (int j = 0; j < 5; ++j) {
                        cairo_save(cr);
                        // Five marks at steps of 14 run from 22 to 78, which centres the pattern
                        // on the 100 wide plate and keeps it clear of the rivets.
                        cairo_translate(cr, x + 22 + i * 14, y + 22 + j * 14);
                        cairo_rotate(cr, (i + j) % 2 ? 0.8 : -0.8);
                        roundedRect(cr, -5, -1.5, 10, 3, 1.5);
                        setColor(cr, shade(floor, 0.22), 0.7);
                        cairo_fill(cr);
                        cairo_restore(cr);
                    }
        }
    hazardBand(cr, 0, 92, w, 18);
    pipe(cr, 0, 30, w, 30, 26, rgb("fire"));
    pipe(cr, 0, 66, w, 66, 16, rgb("water"));
    for (double x = 120; x < w; x += 260) {
        // The brackets span both pipes, from 18 to 76, and come after them so that they seem to
        // hold them to the wall.
        roundedRect(cr, x, 18, 36, 58, 6);
        fillOutlined(cr, rgb("steel"));
    }
    const auto roads = roadCells(sprite);
    scatter(dice, roads, 10, 30, 44, w, h, [&](double x, double y, double s) {
        // This draw picks vent or barrel and comes between two placement tries, so it is part of
        // the sequence that sets where the next prop goes.
        if (dice.next() < 0.5) {
            // A vent with its glow.
            roundedRect(cr, x - s, y - s * 0.6, 2 * s, 1.2 * s, 8);
            fillOutlined(cr, shade(rgb("night"), 0.1));
            for (int i = 0; i < 4; ++i) {
                roundedRect(cr, x - s * 0.8, y - s * 0.45 + i * s * 0.28, 1.6 * s, s * 0.14, 3);
                setColor(cr, rgb("fire"), 0.75);
                cairo_fill(cr);
            }
        } else {
            // A barrel.
            setColor(cr, {0, 0, 0}, 0.22);
            ellipse(cr, x, y + s * 0.75, s * 0.75, s * 0.18);
            cairo_fill(cr);
            roundedRect(cr, x - s * 0.55, y - s * 0.75, s * 1.1, s * 1.5, 6);
            verticalGradient(cr, shade(rgb("water"), 0.1), shade(rgb("water"), -0.3), y - s, y + s);
            setColor(cr, ink());
            cairo_set_line_width(cr, LINE);
            cairo_stroke(cr);
            for (const double k : {-0.3, 0.3}) {
                cairo_move_to(cr, x - s * 0.55, y + k * s);
                cairo_line_to(cr, x + s * 0.55, y + k * s);
            }
            cairo_stroke(cr);
        }
    });
}

void drawYard(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    Dice dice(37);
    cairo_rectangle(cr, 0, 0, w, h);
    verticalGradient(cr, {0.36, 0.37, 0.42}, {0.27, 0.28, 0.33}, 0, h);
    cairo_new_path(cr);
    for (int i = 0; i < 22; ++i) {
        blob(cr, dice, dice.range(0, w), dice.range(0, h), dice.range(50, 130), dice.range(25, 60));
        setColor(cr, i % 2 ? Rgb{0.44, 0.42, 0.40} : Rgb{0.24, 0.25, 0.30}, 0.4);
        cairo_fill(cr);
    }
    // A high wall with warning lamps.
    cairo_rectangle(cr, 0, 0, w, 96);
    verticalGradient(cr, shade(rgb("night"), 0.05), shade(rgb("night"), -0.2), 0, 96);
    // The gradient fill left the wall's rectangle in the path. Without this line the first panel's
    // stroke would outline the whole wall as well.
    cairo_new_path(cr);
    for (double x = 0; x < w; x += 160) {
        cairo_rectangle(cr, x, 0, 160, 96);
        setColor(cr, ink());
        cairo_set_line_width(cr, LINE);
        cairo_stroke(cr);
    }
    hazardBand(cr, 0, 90, w, 16);
    const auto roads = roadCells(sprite);
    scatter(dice, roads, 12, 26, 44, w, h, [&](double x, double y, double s) {
        const Rgb wood{0.72, 0.48, 0.26};
        // The shift by half of s turns the middle that scatter gives into the corner that crate
        // expects.
        crate(cr, x - s / 2, y - s / 2, s, wood);
        if (dice.next() < 0.5)
            crate(cr, x - s * 0.3, y - s * 1.3, s * 0.8, shade(wood, 0.1));
    });
    for (int i = 0; i < 200; ++i) {
        ellipse(cr, dice.range(0, w), dice.range(110, h), dice.range(1.5, 4), dice.range(1, 3));
        setColor(cr, i % 2 ? Rgb{0.55, 0.55, 0.58} : Rgb{0.18, 0.19, 0.23}, 0.8);
        cairo_fill(cr);
    }
}

void drawFrost(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    Dice dice(53);
    cairo_rectangle(cr, 0, 0, w, h);
    verticalGradient(cr, {0.83, 0.90, 0.97}, {0.93, 0.96, 1.0}, 0, h);
    cairo_new_path(cr);
    // Peaks along the top.
    for (int i = 0; i < 9; ++i)
        mountain(cr, i * 160 + dice.range(-30, 30), 150, dice.range(220, 320), dice.range(110, 150));
    // The snow field starts at 140 while the peaks stand on 150, so it covers their base lines and
    // they seem to rise from behind it.
    cairo_rectangle(cr, 0, 140, w, h - 140);
    setColor(cr, {0.92, 0.96, 1.0});
    cairo_fill(cr);
    for (int i = 0; i < 14; ++i) {
        blob(cr, dice, dice.range(0, w), dice.range(180, h), dice.range(50, 120), dice.range(18, 40));
        setColor(cr, i % 3 ? Rgb{0.70, 0.84, 0.96} : Rgb{0.62, 0.83, 0.96}, 0.5);
        cairo_fill(cr);
    }
    const auto roads = roadCells(sprite);
    scatter(dice, roads, 16, 30, 48, w, h, [&](double x, double y, double s) { pineTree(cr, x, y, s); });
    for (int i = 0; i < 90; ++i) {
        cairo_arc(cr, dice.range(0, w), dice.range(150, h), dice.range(1.5, 3), 0, 2 * kPi);
        setColor(cr, {1, 1, 1}, 0.9);
        cairo_fill(cr);
    }
}

// --- Roads, nodes and markers ------------------------------------------------------------------

void sideEnd(const std::string& side, double c, double& x, double& y)
{
    // The end starts in the tile's middle, and a known letter moves one coordinate to the edge:
    // for c = 40, "r" gives (80, 40). Any other letter leaves an arm of no length.
    x = c;
    y = c;
    if (side == "l")
        x = 0;
    else if (side == "r")
        x = 2 * c;
    else if (side == "u")
        y = 0;
    else if (side == "d")
        y = 2 * c;
}

// Paints one layer of a road tile: an arm from the centre to each side named in the string, then a
// disc in the middle. An empty string leaves the disc alone.
void roadStrokes(cairo_t* cr, const std::string& sides, double c, double width, Rgb color, double alpha)
{
    setColor(cr, color, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const char side : sides) {
        double x = 0, y = 0;
        sideEnd(std::string(1, side), c, x, y);
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    // The arms have flat ends, so two that meet at a right angle would leave a notch at the outer
    // corner. The disc, as wide as the road, rounds that corner and also the end of a road with a
    // single arm.
    cairo_arc(cr, c, c, width / 2, 0, 2 * kPi);
    cairo_fill(cr);
}

void drawRoad(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const std::string sides = text(sprite, "sides", "lr");
    const bool active = text(sprite, "state", "active") == "active";
    // Half the width serves for both axes, so the tile is taken to be square and the height is not
    // used.
    const double c = w / 2.0;
    if (active) {
        roadStrokes(cr, sides, c, 42, {0, 0, 0}, 0.18);
        // The layers go from wide to narrow, each leaving a rim of the one below: 40 under 34
        // shows 3 of ink on each side, and 34 under 22 shows 6 of the darker sand.
        roadStrokes(cr, sides, c, 40, ink(), 1);
        roadStrokes(cr, sides, c, 34, {0.93, 0.83, 0.60}, 1);
        roadStrokes(cr, sides, c, 22, {0.98, 0.91, 0.72}, 1);
        // Paving stones along the middle.
        cairo_save(cr);
        const double dash[] = {8, 8};
        // The offset of 4 starts each arm in the middle of a dash, so opposite arms form one whole
        // stone at the centre. On a tile 80 wide an arm ends 4 into a gap, and the neighbour's arm
        // adds the other 4, so the stones stay evenly spaced across the edge.
        cairo_set_dash(cr, dash, 2, 4);
        setColor(cr, {0.80, 0.63, 0.36}, 0.9);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (const char side : sides) {
            double x = 0, y = 0;
            sideEnd(std::string(1, side), c, x, y);
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
        // Takes the dash pattern and the round caps off again, which would otherwise carry over
        // into later strokes on this context.
        cairo_restore(cr);
    } else {
        roadStrokes(cr, sides, c, 30, ink(), 0.6);
        roadStrokes(cr, sides, c, 24, {0.70, 0.72, 0.78}, 0.9);
        cairo_save(cr);
        const double dash[] = {4, 10};
        cairo_set_dash(cr, dash, 2, 2);
        setColor(cr, rgb("light"), 0.7);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (const char side : sides) {
            double x = 0, y = 0;
            sideEnd(std::string(1, side), c, x, y);
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    (void)h;
}

void padlock(cairo_t* cr, double cx, double cy, double s)
{
    cairo_new_path(cr);
    // With y pointing down, the angles from kPi to 2 * kPi give the upper half of the circle. It
    // is stroked twice, wide in ink and narrow in light, and the body drawn afterwards hides its
    // open ends.
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.28, kPi, 2 * kPi);
    setColor(cr, ink());
    cairo_set_line_width(cr, s * 0.2);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.28, kPi, 2 * kPi);
    setColor(cr, rgb("light"));
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.42, cy - s * 0.12, s * 0.84, s * 0.62, s * 0.1);
    fillOutlined(cr, rgb("coin"));
    cairo_arc(cr, cx, cy + s * 0.15, s * 0.08, 0, 2 * kPi);
    setColor(cr, ink());
    cairo_fill(cr);
}

void arrowGlyph(cairo_t* cr, double cx, double cy, double s)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.16);
    cairo_line_to(cr, cx + s * 0.05, cy - s * 0.16);
    cairo_line_to(cr, cx + s * 0.05, cy - s * 0.42);
    cairo_line_to(cr, cx + s * 0.5, cy);
    cairo_line_to(cr, cx + s * 0.05, cy + s * 0.42);
    cairo_line_to(cr, cx + s * 0.05, cy + s * 0.16);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.16);
    cairo_close_path(cr);
    fillOutlined(cr, rgb("light"));
}

void rocketGlyph(cairo_t* cr, double cx, double cy, double s)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - s * 0.55);
    cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.3, cx + s * 0.25, cy + s * 0.2, cx + s * 0.18, cy + s * 0.3);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.3);
    cairo_curve_to(cr, cx - s * 0.25, cy + s * 0.2, cx - s * 0.3, cy - s * 0.3, cx, cy - s * 0.55);
    cairo_close_path(cr);
    fillOutlined(cr, rgb("light"));
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.1, 0, 2 * kPi);
    fillOutlined(cr, rgb("premium"), 1, 2);
    // The factor k mirrors one fin to both sides of the hull.
    for (const double k : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + k * s * 0.2, cy + s * 0.05);
        cairo_line_to(cr, cx + k * s * 0.38, cy + s * 0.38);
        cairo_line_to(cr, cx + k * s * 0.15, cy + s * 0.3);
        cairo_close_path(cr);
        fillOutlined(cr, rgb("physical"), 1, 2);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.1, cy + s * 0.32);
    cairo_line_to(cr, cx, cy + s * 0.55);
    cairo_line_to(cr, cx + s * 0.1, cy + s * 0.32);
    cairo_close_path(cr);
    fillOutlined(cr, rgb("fire"), 1, 2);
}

void skullGlyph(cairo_t* cr, double cx, double cy, double s)
{
    // A crowned robot head: the boss.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.36, cy - s * 0.22);
    cairo_line_to(cr, cx - s * 0.36, cy - s * 0.52);
    cairo_line_to(cr, cx - s * 0.18, cy - s * 0.36);
    cairo_line_to(cr, cx, cy - s * 0.58);
    cairo_line_to(cr, cx + s * 0.18, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.52);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.22);
    cairo_close_path(cr);
    fillOutlined(cr, rgb("coin"), 1, 2.5);
    // The head comes after the crown and reaches slightly above the crown's base, so it hides that
    // edge.
    roundedRect(cr, cx - s * 0.42, cy - s * 0.24, s * 0.84, s * 0.64, s * 0.16);
    fillOutlined(cr, rgb("light"), 1, 2.5);
    for (const double k : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + k * s * 0.08, cy - s * 0.02);
        cairo_line_to(cr, cx + k * s * 0.3, cy - s * 0.1);
        cairo_line_to(cr, cx + k * s * 0.26, cy + s * 0.1);
        cairo_close_path(cr);
        setColor(cr, rgb("danger"));
        cairo_fill_preserve(cr);
        setColor(cr, ink());
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, cx - s * 0.24 + i * s * 0.13, cy + s * 0.2, s * 0.08, s * 0.12);
        setColor(cr, ink());
        cairo_fill(cr);
    }
}

void badge(cairo_t* cr, double cx, double cy, double r, Rgb color, bool down)
{
    // A pressed badge loses its shadow, and the callers also move it 2 lower, which together make
    // it look pushed in. The radius has to be above 6, because the inner ring is drawn at r - 6.
    if (!down) {
        cairo_arc(cr, cx, cy + 4, r, 0, 2 * kPi);
        setColor(cr, {0, 0, 0}, 0.3);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    verticalGradient(cr, shade(color, 0.25), shade(color, -0.25), cy - r, cy + r);
    setColor(cr, ink());
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r - 6, 0, 2 * kPi);
    setColor(cr, shade(color, 0.5), 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    ellipse(cr, cx - r * 0.25, cy - r * 0.5, r * 0.35, r * 0.14);
    setColor(cr, {1, 1, 1}, 0.45);
    cairo_fill(cr);
}

void drawNode(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const std::string style = text(sprite, "style", "mission");
    const std::string state = text(sprite, "state", "up");
    const bool down = state == "down", locked = state == "locked";
    // The margin of 6 leaves room for the outline and the shadow. In a box of 80 the radius is 34
    // and the middle is at 38, so the shadow, 4 lower, ends at 76.
    const double cx = w / 2.0, cy = h / 2.0 - 2 + (down ? 2 : 0), r = std::min(w, h) / 2.0 - 6;
    Rgb color = rgb("water");
    if (style == "boss")
        color = rgb("physical");
    else if (style == "gate")
        color = rgb("nature");
    else if (style == "portal")
        color = rgb("fusion");
    // Being locked overrides the style's colour, and further down it replaces the glyph with a
    // padlock, so a locked boss looks like a locked mission.
    if (locked)
        color = shade(rgb("steel"), 0.05);
    if (down)
        color = shade(color, -0.15);
    badge(cr, cx, cy, r, color, down);
    if (locked) {
        padlock(cr, cx, cy + 2, r * 0.95);
        return;
    }
    if (style == "mission") {
        cairo_save(cr);
        // The shared glyph drawing fills a box from the origin, so the origin is moved by half of
        // the box's 1.1 r to centre the fist on the badge.
        cairo_translate(cr, cx - r * 0.55, cy - r * 0.55);
        drawSprite(cr, nlohmann::json{{"draw", "glyph"}, {"glyph", "fist"}, {"color", "light"}},
                   static_cast<int>(r * 1.1), static_cast<int>(r * 1.1));
        cairo_restore(cr);
    } else if (style == "boss") {
        skullGlyph(cr, cx, cy + 4, r * 1.2);
    } else if (style == "gate") {
        arrowGlyph(cr, cx, cy, r * 1.1);
    } else {
        // A portal gets the rocket, and so does a style that is not listed, though that one keeps
        // the mission's colour.
        rocketGlyph(cr, cx, cy, r * 1.3);
    }
}

void drawKey(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const bool lit = sprite.value("lit", false);
    const double s = std::min(w, h);
    const Rgb fill = lit ? rgb("coin") : shade(rgb("night"), 0.1);
    const double alpha = lit ? 1 : 0.85;
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // The key is laid out along the x axis and turned by an eighth of a circle, so its bow points
    // to the lower left and its teeth to the upper right.
    cairo_rotate(cr, -kPi / 4);
    cairo_new_path(cr);
    cairo_arc(cr, -s * 0.2, 0, s * 0.22, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_rectangle(cr, -s * 0.02, -s * 0.07, s * 0.46, s * 0.14);
    cairo_rectangle(cr, s * 0.26, s * 0.05, s * 0.08, s * 0.12);
    cairo_rectangle(cr, s * 0.36, s * 0.05, s * 0.08, s * 0.16);
    setColor(cr, fill, alpha);
    // The bow, shaft and teeth overlap. This rule fills the overlaps, where the even-odd rule
    // would leave holes, and one fill for all parts keeps the translucent unlit key even in tone.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill_preserve(cr);
    setColor(cr, ink(), alpha);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, -s * 0.2, 0, s * 0.08, 0, 2 * kPi);
    setColor(cr, lit ? shade(rgb("coin"), -0.45) : ink(), 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawKeyPlate(cairo_t* cr, int w, int h)
{
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2.0);
    fillOutlined(cr, shade(rgb("night"), -0.1), 0.92, 2.5);
    cairo_save(cr);
    cairo_translate(cr, 4, 2);
    // The lit key gets a square as high as the plate at its left end, and the rest of the pill
    // stays empty.
    drawKey(cr, nlohmann::json{{"lit", true}}, h - 4, h - 4);
    cairo_restore(cr);
}

void drawRobotMarker(cairo_t* cr, int w, int h)
{
    const double cx = w / 2.0;
    ellipse(cr, cx, h - 7, w * 0.32, 5);
    setColor(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    // A pin whose head is the robot's face.
    const double r = w / 2.0 - 4, cy = r + 3;
    cairo_new_path(cr);
    // The arc goes over the top and leaves the bottom open. The line to the tip and the closing
    // line then form the pin's two straight sides. The head is sized by the width alone, so the
    // height must be enough for the tip to lie below it.
    cairo_arc(cr, cx, cy, r, kPi * 0.8, kPi * 2.2);
    cairo_line_to(cr, cx, h - 8);
    cairo_close_path(cr);
    verticalGradient(cr, shade(rgb("energy"), 0.2), shade(rgb("fire"), -0.05), 0, h);
    setColor(cr, ink());
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    roundedRect(cr, cx - r * 0.68, cy - r * 0.6, r * 1.36, r * 1.12, r * 0.3);
    fillOutlined(cr, rgb("steel"));
    roundedRect(cr, cx - r * 0.5, cy - r * 0.35, r, r * 0.46, r * 0.2);
    fillOutlined(cr, rgb("premium"), 1, 2);
    for (const double k : {-0.22, 0.22}) {
        cairo_arc(cr, cx + k * r, cy - r * 0.12, r * 0.09, 0, 2 * kPi);
        setColor(cr, {1, 1, 1});
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx, cy - r * 0.6);
    cairo_line_to(cr, cx, cy - r * 0.88);
    setColor(cr, ink());
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy - r * 0.9, r * 0.12, 0, 2 * kPi);
    fillOutlined(cr, rgb("danger"), 1, 2);
}

void drawGlow(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const Rgb c = rgb(text(sprite, "color", "energy"));
    const double strength = sprite.value("strength", 1.0);
    // Only the wide halo follows "strength". The bright core, a third as wide, keeps its alpha, so
    // a strength of 0 still leaves a small spot of light.
    radialGlow(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0, c, 0.85 * strength);
    radialGlow(cr, w / 2.0, h / 2.0, std::min(w, h) / 6.0, shade(c, 0.7), 0.95);
}

void drawPanel(cairo_t* cr, int w, int h)
{
    roundedRect(cr, 2, 2, w - 4, h - 4, 16);
    setColor(cr, shade(rgb("night"), -0.1), 0.88);
    cairo_fill_preserve(cr);
    setColor(cr, ink());
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    // The inner line is 4 further in and its radius 4 smaller than the panel's, which keeps the
    // two curves parallel at the corners.
    roundedRect(cr, 6, 6, w - 12, h - 12, 12);
    setColor(cr, rgb("light"), 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawBanner(cairo_t* cr, int w, int h)
{
    // The shadow has the plate's own size, 4 lower. The plate ends at h - 6 and the shadow at h -
    // 2, so both fit in the picture.
    roundedRect(cr, 2, 6, w - 4, h - 8, 18);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    roundedRect(cr, 2, 2, w - 4, h - 8, 18);
    verticalGradient(cr, shade(rgb("fire"), 0.15), shade(rgb("fire"), -0.3), 0, h);
    setColor(cr, ink());
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    roundedRect(cr, 8, 8, w - 16, (h - 20) * 0.45, 12);
    setColor(cr, {1, 1, 1}, 0.22);
    cairo_fill(cr);
    for (const double x : {18.0, w - 18.0}) {
        cairo_arc(cr, x, h / 2.0 - 2, 5, 0, 2 * kPi);
        fillOutlined(cr, rgb("steel"), 1, 2);
    }
}

void homeGlyph(cairo_t* cr, double cx, double cy, double s)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.45, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.32, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.32, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.32, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.32, cy - s * 0.02);
    cairo_line_to(cr, cx - s * 0.45, cy - s * 0.02);
    cairo_close_path(cr);
    fillOutlined(cr, rgb("light"));
    roundedRect(cr, cx - s * 0.1, cy + s * 0.1, s * 0.2, s * 0.3, 2);
    fillOutlined(cr, rgb("fire"), 1, 2);
}

void gearGlyph(cairo_t* cr, double cx, double cy, double s)
{
    cairo_new_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // The 16 steps alternate between tooth tips at 0.46 s and gaps at 0.34 s. Each step ends
        // at the angle where the next begins, so the line between them runs straight in or out and
        // forms a tooth's side.
        const double a = kPi * i / teeth, r = (i % 2 ? 0.34 : 0.46) * s;
        const double a0 = a - kPi / teeth / 2, a1 = a + kPi / teeth / 2;
        if (i == 0)
            cairo_move_to(cr, cx + std::cos(a0) * r, cy + std::sin(a0) * r);
        cairo_line_to(cr, cx + std::cos(a0) * r, cy + std::sin(a0) * r);
        cairo_line_to(cr, cx + std::cos(a1) * r, cy + std::sin(a1) * r);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole runs against the direction of the rim, so the two cancel under the winding rule and
    // the middle stays unfilled. A plain cairo_arc here would be filled over.
    cairo_arc_negative(cr, cx, cy, s * 0.15, 2 * kPi, 0);
    fillOutlined(cr, rgb("light"));
}

void wrenchGlyph(cairo_t* cr, double cx, double cy, double s)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -kPi / 4);
    cairo_new_path(cr);
    roundedRect(cr, -s * 0.09, -s * 0.22, s * 0.18, s * 0.66, s * 0.08);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -s * 0.3, s * 0.22, 0, 2 * kPi);
    fillOutlined(cr, rgb("light"));
    // The jaw is an ink block laid over the head's upper edge and not a real cut, so the button's
    // colour does not show through it.
    cairo_rectangle(cr, -s * 0.07, -s * 0.56, s * 0.14, s * 0.24);
    setColor(cr, ink());
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawIconButton(cairo_t* cr, const nlohmann::json& sprite, int w, int h)
{
    const std::string glyph = text(sprite, "glyph", "home");
    const bool down = text(sprite, "state", "up") == "down";
    const double r = std::min(w, h) / 2.0 - 5, cx = w / 2.0, cy = h / 2.0 - 2 + (down ? 2 : 0);
    // A glyph that is not listed gets the home button's colour here but falls through to the gear
    // drawing below.
    Rgb color = glyph == "lab" ? rgb("nature") : glyph == "gear" ? shade(rgb("steel"), 0.1) : rgb("water");
    if (down)
        color = shade(color, -0.15);
    badge(cr, cx, cy, r, color, down);
    if (glyph == "home")
        homeGlyph(cr, cx, cy, r * 1.2);
    else if (glyph == "lab")
        wrenchGlyph(cr, cx, cy, r * 1.15);
    else
        gearGlyph(cr, cx, cy, r * 1.25);
}

} // namespace

// Chooses the painter by kind and returns false, with nothing drawn, for a kind that is not its
// own. A new drawing needs its own branch before the last else.
bool drawMapSprite(cairo_t* cr, const std::string& kind, const nlohmann::json& sprite, int width, int height)
{
    if (kind == "mapTerrain") {
        // A missing or unknown region falls back to the junkyard, so a misspelt name gives the
        // wrong ground and not a failure.
        const std::string region = text(sprite, "region", "junkyard");
        if (region == "works")
            drawWorks(cr, sprite, width, height);
        else if (region == "yard")
            drawYard(cr, sprite, width, height);
        else if (region == "frost")
            drawFrost(cr, sprite, width, height);
        else
            drawJunkyard(cr, sprite, width, height);
    } else if (kind == "mapRoad") {
        drawRoad(cr, sprite, width, height);
    } else if (kind == "mapNode") {
        drawNode(cr, sprite, width, height);
    } else if (kind == "mapKey") {
        drawKey(cr, sprite, width, height);
    } else if (kind == "mapKeyPlate") {
        drawKeyPlate(cr, width, height);
    } else if (kind == "mapRobot") {
        drawRobotMarker(cr, width, height);
    } else if (kind == "mapGlow") {
        drawGlow(cr, sprite, width, height);
    } else if (kind == "mapPanel") {
        drawPanel(cr, width, height);
    } else if (kind == "mapBanner") {
        drawBanner(cr, width, height);
    } else if (kind == "mapIconButton") {
        drawIconButton(cr, sprite, width, height);
    } else {
        return false;
    }
    return true;
}

} // namespace arttool
