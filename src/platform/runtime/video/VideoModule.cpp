/*
 * Finds the video module on disk, opens it with dlopen and makes backends through the one function
 * looked up in it. The first makeBackend() call runs the search under a once flag and keeps its
 * outcome, a maker or the collected failures. Later calls reuse that outcome, so a search that
 * found no maker is not repeated.
 */
#include "platform/runtime/video/VideoModule.hpp"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/UncaughtErrors.hpp"

namespace platform::runtime::video {

namespace {

/// Hands the exception being handled to this program's boundary: true when its handler took it.
bool passUncaught()
{
    try {
        // Needs an exception in flight on this thread. A normal return from guard() counts as
        // handled; whatever leaves it is stopped here, so nothing is thrown back into the module.
        UncaughtErrors::guard([] { std::rethrow_exception(std::current_exception()); });
    } catch (...) {
        return false;
    }
    return true;
}

std::vector<std::filesystem::path> places()
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        found.push_back(program.parent_path() / TINDREL_VIDEO_MODULE_INSTALLED_DIR / VideoModule::FILE_NAME);
    found.push_back(std::filesystem::path(TINDREL_VIDEO_MODULE_BUILD_DIR) / VideoModule::FILE_NAME);
    return found;
}

struct Opened {
    VideoModule::MakerFunction maker = nullptr;
    std::string failure;
};

Opened open()
{
    Opened opened;
    for (const auto& place : places()) {
        std::error_code error;
        if (!std::filesystem::exists(place, error)) {
            opened.failure += (opened.failure.empty() ? "" : "; ") + place.string() + ": no such file";
            continue;
        }
        // RTLD_NOW makes an unresolved function fail here, with a text from dlerror(), instead of
        // at its first call.
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            opened.failure += (opened.failure.empty() ? "" : "; ") + std::string(why ? why : place.string());
            continue;
        }
        // The handle stays open on success, because the maker and the backends it makes run code
        // from the module.
        if (void* maker = dlsym(handle, VideoModule::MAKER_NAME)) {
            opened.maker = reinterpret_cast<VideoModule::MakerFunction>(maker);
            return opened;
        }
        opened.failure += (opened.failure.empty() ? "" : "; ") + place.string() + ": no " + VideoModule::MAKER_NAME;
        dlclose(handle);
    }
    return opened;
}

} // namespace

std::unique_ptr<IVideoBackend> VideoModule::makeBackend(const Clock& clock)
{
    static std::once_flag once;
    static Opened opened;
    std::call_once(once, [] { opened = open(); });
    if (!opened.maker)
        throw Error("The video module cannot be opened: " + opened.failure);
    // The maker turns an exception from the backend's constructor into null, which becomes an
    // Error here.
    std::unique_ptr<IVideoBackend> backend(opened.maker(&clock, &passUncaught));
    if (!backend)
        throw Error("The video module made no backend");
    return backend;
}

} // namespace platform::runtime::video
