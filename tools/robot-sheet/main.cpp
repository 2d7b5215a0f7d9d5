// The robot sheet: every robot type of a built content folder, wearing its base items, in idle,
// at an attack's contact, shielded, hit, in victory and in defeat, drawn at half a fight's size
// on the offscreen GL driver into one PNG, a column per type and a row per pose.
//
//   robot-sheet --content build/content --data content/data --out build/content-sheets/robots_poses.png
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "BuiltRobots.hpp"
#include "app/ProgramCommandLine.hpp"
#include "platform/display/BitmapFont.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLRenderSupport.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

// One row of the sheet. The animation name and frame go to BuiltRobots::pose as they stand, so
// they must exist for the robot types drawn, and the title is just the label at the left.
struct Pose {
    const char* title;
    const char* animation;
    int frame;
};

// The order here is the order of the rows from top to bottom. Adding a pose also makes the picture
// taller, since the height is worked out from the size of this table.
constexpr Pose POSES[] = {{"idle", "idle", 0},    {"contact", "physical_big", 14}, {"shielded", "shield", 12},
                          {"hit", "hit_fall", 7}, {"victory", "victory", 14},      {"defeat", "defeat", 35}};
// Pixels, apart from SCALE. LEFT holds the row titles and TOP the type names. The ground of a row
// is 20 above its lower edge: 44 + 245 - 20 = 269 for the first row.
constexpr double SCALE = 0.25, COLUMN = 305, ROW = 245, LEFT = 150, TOP = 44;

// A file that cannot be opened gives an empty string here, not an exception.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Options {
    std::string content;
    std::string data;
    std::string out;
};

// Draws the whole sheet as a single frame and returns the exit status: 0 once the PNG is written,
// 1 after an exception, whose message goes to stderr.
int run(const Options& options)
{
    using namespace platform::display;
    // Drops the engine's debug messages. It is set before the robots are built so that it covers
    // their loading too.
    tindrel::utils::Debugger::setSink([](const std::string&) {});
    robotsheet::BuiltRobots* robotsPtr = nullptr;
    try {
        // Room for seven type columns: 150 + 305 * 7 = 2285 pixels. The height for six poses is 44
        // + 245 * 6 + 10 = 1524.
        const int width = static_cast<int>(LEFT + COLUMN * 7);
        const int height = static_cast<int>(TOP + ROW * std::size(POSES) + 10);
        GLContext context(GLContextOptions{width, height});
        Framework framework(nullptr, width, height, std::make_unique<GLRenderSupport>(context));
        framework.stage()->setColor(0x2B3145);
        // Declared after the context and the framework, so it is destroyed before them: the
        // context has to outlive the textures that the robots put on it.
        robotsheet::BuiltRobots robots(options.content, options.data, context);
        robotsPtr = &robots;
        const std::string fontBase = options.content + "/fonts/dejavu_sans_bold_outline_24";
        const auto font = std::make_shared<BitmapFont>(
            GLTexture::fromBitmap(context, PngCodec::readFile(fontBase + ".png")), readFile(fontBase + ".fnt"));
        const std::string face = TextField::registerBitmapFont(font);
        // Adds one line of text to the stage. It captures the face and the framework by reference,
        // so it must not be used beyond this block.
        const auto label = [&](const std::string& text, double x, double y, double w) {
            auto field = std::make_shared<TextField>(w, 32, text, face, BitmapFont::NATIVE_SIZE, 0xF2F4F8);
            field->setX(x);
            field->setY(y);
            framework.stage()->addChild(field);
        };
        const auto& types = robots.types();
        // The ground strips and row titles join the stage before any puppet, so that the robots
        // stand in front of them.
        for (std::size_t row = 0; row < std::size(POSES); ++row) {
            const double ground = TOP + ROW * static_cast<double>(row + 1) - 20;
            auto strip = std::make_shared<Quad>(width, 6, 0x1E2230);
            strip->setY(ground);
            framework.stage()->addChild(strip);
            label(POSES[row].title, 12, ground - 40, LEFT - 12);
        }
        for (std::size_t column = 0; column < types.size(); ++column) {
            // Left of the cell's middle: the attacks lunge forwards.
            const double x = LEFT + COLUMN * static_cast<double>(column) + COLUMN * 0.4;
            label(types[column], x - COLUMN * 0.4, 8, COLUMN);
            // The ground is worked out with the same formula as for the strips above; change both
            // together or the feet leave the line.
            for (std::size_t row = 0; row < std::size(POSES); ++row) {
                const double ground = TOP + ROW * static_cast<double>(row + 1) - 20;
                framework.stage()->addChild(
                    robots.pose(types[column], POSES[row].animation, POSES[row].frame, x, ground, SCALE));
                // Compared as a std::string because == on two char pointers would compare
                // addresses, not text.
                if (std::string(POSES[row].animation) == "shield") {
                    // The shield image at its point, at its scale of 2 in a fight.
                    auto bubble =
                        std::make_shared<Image>(robots.texture("textures/shared/fx_sheet.atf:basicShield_loop_0004"));
                    // The pivot moves to the image's middle, so the position set below is that of
                    // its centre. Half the size is read before the scale changes it.
                    bubble->setPivotX(bubble->width() / 2);
                    bubble->setPivotY(bubble->height() / 2);
                    // SCALE * 2 is 0.5, the sheet's size relative to a fight. The bubble's scale
                    // of 2 there becomes 1 here, and its offset of 10 and -150 becomes 5 and -75.
                    bubble->setScaleX(2 * SCALE * 2);
                    bubble->setScaleY(2 * SCALE * 2);
                    bubble->setX(x + 10 * SCALE * 2);
                    bubble->setY(ground - 150 * SCALE * 2);
                    framework.stage()->addChild(bubble);
                }
            }
        }
        // The frame must be drawn before the capture, which reads the picture back from the
        // context.
        framework.nextFrame(0);
        framework.drawFrame();
        PngCodec::writeFile(Screenshot::capture(context), options.out);
        TextField::unregisterBitmapFont(face, false);
        // Lets go of the stage's puppets and images while the robots and the context still exist.
        framework.stage()->removeChildren();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "robot-sheet: %s\n", e.what());
        return 1;
    }
    (void)robotsPtr;
    std::printf("robot-sheet: wrote %s\n", options.out.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a value already in the environment, so another driver can be
    // chosen from outside. Both must be set before run creates the context.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Options options;
    app::ProgramCommandLine cl("robot-sheet", "Draws every robot type of a built content folder in its key poses.");
    auto& a = cl.app();
    a.add_option("--content", options.content, "The built content folder")->type_name("DIR")->required();
    a.add_option("--data", options.data, "The readable data folder (robots.json, botEquipment.json)")
        ->type_name("DIR")
        ->required();
    a.add_option("--out", options.out, "The PNG to write")->type_name("FILE")->required();
    return cl.run(argc, argv, [&options] { return run(options); });
}
