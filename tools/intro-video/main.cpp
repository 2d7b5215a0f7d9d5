// The intro video maker: draws the frames of the intro clip that a source describes (the player's
// robot and an enemy sliding in to face each other while the game's tiles drop between them with
// a springy landing, then the title) with the art tool's drawing code, synthesises its sound (a
// thump per robot, a pitched tick per landing tile, a chord under the title), and encodes them with
// the ffmpeg command into an H.264 clip with a FLAC sound track whose chapters are the cue points.
//
//   intro-video --source content/video/intro.json --out build/content --work build/intro-work
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ArtDrawing.hpp"
#include "IntroVideoCommandLine.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = kPi / 180.0;
constexpr int kSampleRate = 48000;

/// When the robots slide in and how long, and when each tile starts to fall (0.35 s each).
constexpr double ROBOT_ARRIVAL = 0.1, ROBOT_SLIDE = 0.45, TILE_FALL = 0.35;
double tileStart(int row, int rows, int column)
{
    return 0.15 + 0.07 * column + 0.12 * (rows - 1 - row);
}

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

/// One part of a robot: its picture from the art source, hung from its pivot (a fraction of the
/// picture) at the current origin.
json readJson(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return json::parse(in);
}

void drawPart(cairo_t* cr, const std::map<std::string, json>& art, const std::string& name, double pivotX,
              double pivotY)
{
    const auto found = art.find(name);
    if (found == art.end())
        return;
    const json& sprite = found->second;
    const int w = sprite.at("width"), h = sprite.at("height");
    cairo_save(cr);
    cairo_translate(cr, -pivotX * w, -pivotY * h);
    arttool::drawSprite(cr, sprite, w, h);
    cairo_restore(cr);
}

/// A robot of the type standing on the ground at x, in the rig's rest pose (the idle's first
/// frame): the rig source gives its sizes and joints, the art source its parts. The enemy faces
/// left.
void drawRobot(cairo_t* cr, const json& robots, const std::string& type, double x, double groundY, double scale,
               bool mirrored, double bob)
{
    static std::map<std::string, json> art;
    static json rig;
    if (art.empty()) {
        const json source = readJson(robots.at("art").get<std::string>());
        for (const auto& sprite : source.at("sprites"))
            art[sprite.at("name").get<std::string>()] = sprite;
        rig = readJson(robots.at("rig").get<std::string>()).at("robots");
    }
    const json* found = nullptr;
    for (const auto& candidate : rig.at("types"))
        if (candidate.at("name") == type)
            found = &candidate;
    if (!found)
        throw std::runtime_error("no robot type " + type + " in the rig");
    const json& t = *found;
    const double bodyH = t.at("body").at(1), headW = t.at("head").at(0), armLength = t.at("arm").at(1);
    const double fistH = t.at("fist").at(1), neck = t.value("neck", 0.0), grip = t.value("grip", 0.0);
    const double frontX = t.at("shoulders").at(0), backX = t.at("shoulders").at(1), shoulderY = t.at("shoulders").at(2);
    const bool weapon = t.contains("weapon");
    const double top = -bodyH;

    cairo_save(cr);
    cairo_translate(cr, x, groundY);
    cairo_scale(cr, mirrored ? -scale : scale, scale);
    // The shadow on the ground, then the back arm, the body and head, the front arm.
    cairo_save(cr);
    drawPart(cr, art, "robot_shadow", 0.5, 0.5);
    cairo_restore(cr);
    cairo_translate(cr, 0, bob);
    const auto limb = [&](double shoulderX, double armAngle, const std::string& side) {
        cairo_save(cr);
        cairo_translate(cr, shoulderX, top + shoulderY);
        cairo_rotate(cr, -armAngle * kDegrees);
        cairo_save(cr);
        cairo_translate(cr, 0, armLength);
        cairo_rotate(cr, 10 * kDegrees);
        if (weapon) {
            cairo_save(cr);
            cairo_translate(cr, 0, fistH * 0.1);
            cairo_rotate(cr, -grip * kDegrees);
            drawPart(cr, art, type + "_weapon_" + side, 0.5, 0.08);
            cairo_restore(cr);
        }
        cairo_restore(cr);
        drawPart(cr, art, type + "_arm_" + side, 0.5, 0.12);
        cairo_translate(cr, 0, armLength);
        cairo_rotate(cr, 10 * kDegrees);
        drawPart(cr, art, type + "_fist_" + side, 0.5, 0.5);
        cairo_restore(cr);
    };
    limb(backX, 40, "back");
    drawPart(cr, art, type + "_body", 0.5, 1.0);
    cairo_save(cr);
    cairo_translate(cr, headW * 0.04, top + neck);
    drawPart(cr, art, type + "_head", 0.5, 0.92);
    cairo_restore(cr);
    limb(frontX, 55, "front");
    cairo_restore(cr);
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

    const double groundY = height * source.value("groundY", 0.86);
    if (source.contains("robots")) {
        const json& robots = source.at("robots");
        const double scale = robots.value("scale", 1.0);
        const double slide = easeOutBack((time - ROBOT_ARRIVAL) / ROBOT_SLIDE);
        const double bob = std::sin(time * 2 * kPi / 2.5) * 3.0;
        // The ground line the fight stands on.
        setColor(cr, arttool::paletteColor("ink"));
        cairo_rectangle(cr, 0, groundY, width, 6);
        cairo_fill(cr);
        const double playerX = width * 0.11, enemyX = width * 0.89;
        drawRobot(cr, robots, robots.at("player").get<std::string>(), playerX - (1 - slide) * width * 0.4, groundY,
                  scale, false, bob);
        drawRobot(cr, robots, robots.at("enemy").get<std::string>(), enemyX + (1 - slide) * width * 0.4, groundY, scale,
                  true, -bob);
    }

    const json& tiles = source.at("tiles");
    const int count = static_cast<int>(tiles.size());
    const int rows = source.value("tileRows", 1);
    const double size = std::min(source.value("tileSize", 72.0), (width - 40.0) / std::max(count, 1) - 8.0);
    const double rowWidth = count * (size + 8.0) - 8.0;
    const double restBottom = source.contains("robots") ? groundY - 18.0 : height * 0.58 + size;
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < count; ++i) {
            const double t = (time - tileStart(row, rows, i)) / TILE_FALL;
            if (t <= 0)
                continue;
            const double restY = restBottom - (rows - row) * (size + 8.0) + 8.0;
            const double y = -size + (restY + size) * easeOutBack(t);
            const double x = (width - rowWidth) / 2.0 + i * (size + 8.0);
            // Each row shifts the tile kinds along, as a mixed board.
            const auto kind = static_cast<std::size_t>((i + row * 3) % count);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            arttool::drawSprite(cr, tiles.at(kind), static_cast<int>(size), static_cast<int>(size));
            cairo_restore(cr);
        }

    const double titleStart = 1.75;
    if (time >= titleStart) {
        const double grow = easeOutBack((time - titleStart) / 0.3);
        const std::string title = source.value("title", "");
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, source.value("titleSize", 64.0));
        cairo_text_extents_t extents;
        cairo_text_extents(cr, title.c_str(), &extents);
        cairo_save(cr);
        cairo_translate(cr, width / 2.0, height * source.value("titleY", 0.32));
        cairo_scale(cr, grow, grow);
        cairo_move_to(cr, -extents.width / 2.0 - extents.x_bearing, extents.height / 2.0);
        cairo_text_path(cr, title.c_str());
        setColor(cr, arttool::paletteColor("ink"));
        cairo_set_line_width(cr, source.value("titleSize", 64.0) / 10.0);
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

/// A note of the sound: a sine with its octave, 5 ms attack and an exponential decay.
void addNote(std::vector<double>& samples, double at, double frequency, double decay, double level)
{
    const auto start = static_cast<std::size_t>(std::max(0.0, at) * kSampleRate);
    const auto length = static_cast<std::size_t>(decay * 5 * kSampleRate);
    for (std::size_t i = 0; i < length && start + i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double envelope = std::min(1.0, t / 0.005) * std::exp(-t / decay);
        samples[start + i] +=
            level * envelope * (std::sin(2 * kPi * frequency * t) + 0.3 * std::sin(4 * kPi * frequency * t));
    }
}

/// The clip's sound as 16-bit mono PCM in a WAV file: a low thump as each robot lands, a tick per
/// tile as it lands, pitched up the major pentatonic scale along the row, and a chord under the title.
void writeSound(const json& source, const fs::path& path)
{
    std::vector<double> samples(static_cast<std::size_t>(source.at("seconds").get<double>() * kSampleRate), 0.0);
    if (source.contains("robots"))
        addNote(samples, ROBOT_ARRIVAL + ROBOT_SLIDE * 0.6, 55.0, 0.12, 0.55);
    const int count = static_cast<int>(source.at("tiles").size());
    const int rows = source.value("tileRows", 1);
    const double pentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < count; ++i) {
            // easeOutBack first reaches the rest point at about 0.6 of the fall.
            const double landing = tileStart(row, rows, i) + TILE_FALL * 0.6;
            const double semitones = pentatonic[std::min(i, 9)] + 12.0 * 0.5 * (rows - 1 - row);
            addNote(samples, landing, 440.0 * std::pow(2.0, semitones / 12.0), 0.06, 0.12);
        }
    for (const double semitones : {-12.0, -5.0, 0.0, 4.0})
        addNote(samples, 1.75, 261.63 * std::pow(2.0, semitones / 12.0), 0.35, 0.16);

    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0, 1.0) * 32000.0));
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(kSampleRate), u32(kSampleRate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(bytes));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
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
    json source = json::parse(in);
    // The robots' art and rig sources are named relative to the clip's source.
    if (source.contains("robots"))
        for (const char* key : {"art", "rig"})
            source["robots"][key] =
                (fs::path(sourcePath).parent_path() / source["robots"][key].get<std::string>()).string();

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
    const fs::path sound = fs::path(work) / "sound.wav";
    writeSound(source, sound);

    const fs::path video = fs::path(out) / source.at("video").get<std::string>();
    fs::create_directories(video.parent_path());
    // One encoding thread and bit-exact muxing, so that the same frames give the same file.
    const std::string command = "ffmpeg -nostdin -v error -y -framerate " + std::to_string(fps) + " -i " +
                                quoted(fs::path(work) / "frame_%04d.png") + " -i " + quoted(meta) + " -i " +
                                quoted(sound) +
                                " -map 0:v -map 2:a -map_metadata 1 -map_chapters 1 -c:v libx264 -preset medium -crf 23"
                                " -threads 1 -pix_fmt yuv420p -c:a flac -fflags +bitexact -flags:v +bitexact"
                                " -flags:a +bitexact"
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
