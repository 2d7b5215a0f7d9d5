#pragma once
#include <memory>
#include <string>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/video/IVideoBackend.hpp"

namespace platform::runtime::video {

/// The video decoders as a module of their own ("tindrel-video.so"), opened the first time a
/// backend is asked for, so that a program starts without loading them. The module is looked
/// for beside the program's install (its library folder) and then in the build tree; it stays
/// open until the program ends.
class VideoModule {
public:
    static constexpr const char* FILE_NAME = "tindrel-video.so";
    /// The name of the module's function that makes a backend.
    static constexpr const char* MAKER_NAME = "tindrel_video_make_backend";

    /// The module's signature for MAKER_NAME: makes a backend on the clock (which must outlive
    /// it); `uncaught` hands an exception that is being handled to this program's uncaught-error
    /// boundary and tells whether it was handled there.
    using MakerFunction = IVideoBackend* (*)(const Clock* clock, bool (*uncaught)());

    /// A backend of the module on the clock. Throws platform::runtime::Error, naming the places
    /// tried, when the module cannot be opened or has no maker.
    static std::unique_ptr<IVideoBackend> makeBackend(const Clock& clock);
};

} // namespace platform::runtime::video
