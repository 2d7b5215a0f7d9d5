// The entry of the video module: the one symbol it shows.
#include <exception>
#include <type_traits>

#include "platform/runtime/UncaughtErrors.hpp"
#include "platform/runtime/video/FfmpegVideoBackend.hpp"
#include "platform/runtime/video/VideoModule.hpp"

extern "C" __attribute__((visibility("default"))) platform::runtime::video::IVideoBackend*
tindrel_video_make_backend(const platform::runtime::Clock* clock, bool (*uncaught)())
{
    // The module has its own boundary: it hands what reaches it to the program's.
    if (uncaught)
        platform::runtime::UncaughtErrors::setHandler([uncaught](const std::exception&) { return uncaught(); });
    try {
        return new platform::runtime::video::FfmpegVideoBackend(*clock);
    } catch (...) {
        return nullptr;
    }
}
static_assert(std::is_same_v<decltype(&tindrel_video_make_backend), platform::runtime::video::VideoModule::MakerFunction>);
