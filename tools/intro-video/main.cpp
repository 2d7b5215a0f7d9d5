// The intro video maker: draws the frames of the intro clip that a source describes (the game's
// tiles dropping onto a night background with a springy landing, then the title) with the art
// tool's drawing code, and encodes them with the ffmpeg command into an H.264 clip whose chapters
// are the source's cue points.
//
//   intro-video --source content/video/intro.json --out build/content --work build/intro-work
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ArtDrawing.hpp"
#include "IntroVideoCommandLine.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

void setColor(cairo_t* cr, std::uint32_t argb)
{
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
}

/// The springy arrival the game's motion uses: overshoots a little, then settles at 1.
double easeOutBack(double t)
{
    const double s = 1.70158;
    t = std::clamp(t, 0.0, 1.0) - 1.0;
    return t * t * ((s + 1.0) * t + s) + 1.0;
}

void drawFrame(cairo_t* cr, const json& source, double time)
{
    const int width = source.at("width");
    const int height = source.at("height");
    setColor(cr, arttool::paletteColor(source.value("background", "night")));
    cairo_paint(cr);

    // One soft highlight band across the top, as on the game's panels.
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.10);
    cairo_pattern_add_color_stop_rgba(glow, 0.5, 1, 1, 1, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);

    const json& tiles = source.at("tiles");
    const int count = static_cast<int>(tiles.size());
    const double size = std::min(72.0, (width - 40.0) / std::max(count, 1) - 8.0);
    const double rowWidth = count * (size + 8.0) - 8.0;
    const double restY = height * 0.58;
    for (int i = 0; i < count; ++i) {
        // Each tile falls for 0.35 s, one after another every 0.12 s.
        const double start = 0.2 + 0.12 * i;
        const double t = (time - start) / 0.35;
        if (t <= 0)
            continue;
        const double y = -size + (restY + size) * easeOutBack(t);
        const double x = (width - rowWidth) / 2.0 + i * (size + 8.0);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        arttool::drawSprite(cr, tiles.at(static_cast<std::size_t>(i)), static_cast<int>(size), static_cast<int>(size));
        cairo_restore(cr);
    }

    const double titleStart = 1.75;
    if (time >= titleStart) {
        const double grow = easeOutBack((time - titleStart) / 0.3);
        const std::string title = source.value("title", "");
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 64.0);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, title.c_str(), &extents);
        cairo_save(cr);
        cairo_translate(cr, width / 2.0, height * 0.32);
        cairo_scale(cr, grow, grow);
        cairo_move_to(cr, -extents.width / 2.0 - extents.x_bearing, extents.height / 2.0);
        cairo_text_path(cr, title.c_str());
        setColor(cr, arttool::paletteColor("ink"));
        cairo_set_line_width(cr, 6.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColor(cr, arttool::paletteColor(source.value("titleColor", "light")));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

/// The cue points as chapters in the ffmpeg metadata form, in milliseconds; each chapter runs to
/// the next cue point or the end of the clip.
std::string chapters(const json& source)
{
    std::ostringstream out;
    out << ";FFMETADATA1\n";
    const json& cues = source.at("cuePoints");
    const long long end = std::llround(source.at("seconds").get<double>() * 1000.0);
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const long long start = std::llround(cues[i].at("time").get<double>() * 1000.0);
        const long long stop = i + 1 < cues.size() ? std::llround(cues[i + 1].at("time").get<double>() * 1000.0) : end;
        if (start < 0 || start >= end || stop < start)
            throw std::runtime_error("cue point " + cues[i].at("name").get<std::string>() + " lies outside the clip");
        out << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" << start << "\nEND=" << stop
            << "\ntitle=" << cues[i].at("name").get<std::string>() << "\ntype=" << cues[i].value("type", "event")
            << "\n";
    }
    return out.str();
}

std::string quoted(const fs::path& path)
{
    std::string text = path.string();
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int run(const introvideo::IntroVideoCommandLine& cl)
{
    const std::string& sourcePath = cl.source;
    const std::string& out = cl.out;
    const std::string& work = cl.work;
    std::ifstream in(sourcePath);
    if (!in)
        throw std::runtime_error("cannot read " + sourcePath);
    const json source = json::parse(in);

    fs::remove_all(work);
    fs::create_directories(work);
    const int width = source.at("width");
    const int height = source.at("height");
    const int fps = source.at("fps");
    const int frames = static_cast<int>(std::lround(source.at("seconds").get<double>() * fps));
    for (int f = 0; f < frames; ++f) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        drawFrame(cr, source, static_cast<double>(f) / fps);
        cairo_destroy(cr);
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", f);
        const cairo_status_t status = cairo_surface_write_to_png(surface, (fs::path(work) / name).c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write frame " + std::string(name));
    }
    const fs::path meta = fs::path(work) / "chapters.txt";
    std::ofstream(meta, std::ios::binary) << chapters(source);

    const fs::path video = fs::path(out) / source.at("video").get<std::string>();
    fs::create_directories(video.parent_path());
    // One encoding thread and bit-exact muxing, so that the same frames give the same file.
    const std::string command = "ffmpeg -nostdin -v error -y -framerate " + std::to_string(fps) + " -i " +
                                quoted(fs::path(work) / "frame_%04d.png") + " -i " + quoted(meta) +
                                " -map 0:v -map_metadata 1 -map_chapters 1 -c:v libx264 -preset medium -crf 23"
                                " -threads 1 -pix_fmt yuv420p -fflags +bitexact -flags:v +bitexact"
                                " " +
                                quoted(video);
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg failed to encode " + video.string());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    introvideo::IntroVideoCommandLine cl;
    return introvideo::IntroVideoCommandLine::parser(cl).run(argc, argv, [&cl] { return run(cl); });
}
