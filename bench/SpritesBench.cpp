// bench/sprites: N moving, tinted sprites of one atlas drawn by the framework's GL renderer
// into an 800x450 surface without vsync, for a fixed time. Prints frames per second, GL draw
// calls per frame, the process's minor page faults per frame (memory the frames take afresh
// from the system, in our code or in the GL driver), and the processor time per frame of the
// main thread (our code and the driver's vertex work) and of the whole process (with the
// driver's rasteriser threads), in milliseconds: on a shared machine these vary less with the
// load than the frame rate. Run with SDL_VIDEODRIVER=offscreen for a headless machine.
//
//   sprites [--count N] [--size 32|4] [--seconds S] [--write-bmp PATH]
//
// --write-bmp writes the sprite image as a BMP (for comparison runs with other programs) and
// exits.
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLRenderSupport.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "platform/runtime/System.hpp"

using namespace platform::display;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 450;

/// A round sprite with a soft edge, `size` pixels across.
BitmapData spriteBitmap(int size)
{
    BitmapData b(size, size);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            const double a = std::clamp(r - d, 0.0, 1.0);
            const auto shade = static_cast<std::uint32_t>(160 + 95 * (1 - d / r));
            b.setPixel(x, y, static_cast<std::uint32_t>(a * 255) << 24 | std::min(shade, 255u) << 16 | 0xC0 << 8 | 0x80);
        }
    return b;
}

/// Both sprite sizes side by side in one 64x32 atlas image.
BitmapData atlasBitmap()
{
    BitmapData atlas(64, 32);
    for (int size : {32, 4}) {
        const BitmapData s = spriteBitmap(size);
        const int ox = size == 32 ? 0 : 40;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                atlas.setPixel(ox + x, y, s.getPixel(x, y));
    }
    return atlas;
}

const char* kAtlasXml = R"(<TextureAtlas imagePath="sprites.png">
  <SubTexture name="sprite32" x="0" y="0" width="32" height="32"/>
  <SubTexture name="sprite4" x="40" y="0" width="4" height="4"/>
</TextureAtlas>)";

struct Usage {
    long minorFaults = 0;
    double threadSeconds = 0;  // the calling thread's user and system time
    double processSeconds = 0; // every thread's
};

double seconds(const timeval& user, const timeval& system)
{
    return static_cast<double>(user.tv_sec + system.tv_sec) + static_cast<double>(user.tv_usec + system.tv_usec) * 1e-6;
}

Usage usage()
{
    rusage self{}, thread{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_THREAD, &thread);
    return {self.ru_minflt, seconds(thread.ru_utime, thread.ru_stime), seconds(self.ru_utime, self.ru_stime)};
}

int writeBmp(int size, const char* path)
{
    const BitmapData b = spriteBitmap(size);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            static_cast<std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] = b.getPixel(x, y);
    const int rc = SDL_SaveBMP(surface, path);
    SDL_FreeSurface(surface);
    return rc == 0 ? 0 : 1;
}

struct Sprite {
    std::shared_ptr<Image> image;
    double dx, dy;
};

} // namespace

int main(int argc, char** argv)
{
    int count = 1000;
    int size = 32;
    double seconds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--count")
            count = std::atoi(argv[i + 1]);
        else if (arg == "--size")
            size = std::atoi(argv[i + 1]);
        else if (arg == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (arg == "--write-bmp")
            return writeBmp(size, argv[i + 1]);
        else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (size != 32 && size != 4) {
        std::fprintf(stderr, "--size must be 32 or 4\n");
        return 2;
    }

    // The heap settings the game's start-up makes for the whole process.
    platform::runtime::System::keepFreedMemory();
    GLContext context({kWidth, kHeight, "sprites"});
    auto renderer = std::make_unique<GLRenderSupport>(context);
    GLRenderSupport& gl = *renderer;
    Framework framework(nullptr, kWidth, kHeight, std::move(renderer));
    framework.stage()->setColor(0xA0A0A0);

    TextureAtlas atlas(GLTexture::fromBitmap(context, atlasBitmap()), kAtlasXml);
    const auto texture = atlas.getTexture(size == 32 ? "sprite32" : "sprite4");
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Sprite> sprites;
    sprites.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto image = std::make_shared<Image>(texture);
        image->setX(unit(random) * (kWidth - size));
        image->setY(unit(random) * (kHeight - size));
        image->setColor(static_cast<std::uint32_t>(random()) & 0xFFFFFF);
        framework.stage()->addChild(image);
        sprites.push_back({image, unit(random) * 2 - 1, unit(random) * 2 - 1});
    }

    auto frame = [&] {
        for (Sprite& s : sprites) {
            double x = s.image->x() + s.dx, y = s.image->y() + s.dy;
            if (x < 0 || x > kWidth - size)
                s.dx = -s.dx, x += 2 * s.dx;
            if (y < 0 || y > kHeight - size)
                s.dy = -s.dy, y += 2 * s.dy;
            s.image->setX(x);
            s.image->setY(y);
        }
        framework.render();
    };

    using Clock = std::chrono::steady_clock;
    // A second of frames first: the driver's rasteriser takes on frames in flight (and their
    // memory) until it keeps pace, and what is timed is the steady state after.
    for (const auto warmUp = Clock::now(); std::chrono::duration<double>(Clock::now() - warmUp).count() < 1;)
        frame();
    const Usage before = usage();
    const auto start = Clock::now();
    long frames = 0;
    long draws = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        frame();
        ++frames;
        draws += gl.glDrawCount();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage after = usage();
    const auto perFrame = [&](double total) { return total / static_cast<double>(frames); };
    std::printf("sprites %d %d fps %.1f draws %.2f faults %.1f thread_ms %.3f process_ms %.3f renderer \"%s\"\n",
                count, size, frames / elapsed, perFrame(static_cast<double>(draws)),
                perFrame(static_cast<double>(after.minorFaults - before.minorFaults)),
                perFrame(after.threadSeconds - before.threadSeconds) * 1000,
                perFrame(after.processSeconds - before.processSeconds) * 1000, context.rendererName().c_str());
    return 0;
}
