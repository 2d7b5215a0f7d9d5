#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace platform::display {
class Framework;
}

namespace platform::runtime {
class Application;
}

namespace app {

/// `--frame-stats FILE`, a measuring tool: for every display frame that begins while `measured`
/// says so, the main thread's processor time (CLOCK_THREAD_CPUTIME_ID) of the frame's update (the
/// game loop's tick and the display tree's advance) and of its render (drawing the stage and
/// presenting), the GL draw calls of its picture, the time the main thread waited in the frame for
/// saves to reach the disk, and what `label` says is on screen (no blanks; "-" without a label).
/// The file is created, or emptied, when this is made and written by write(), one line a frame
/// under a heading line:
///
///   update_ms render_ms draw_calls save_wait_ms screen
///
/// Ownership: it wraps the application's frame handler and sets the framework's render-begin
/// handler while it lives; both must outlive it, and the application's frame handler must be set
/// before it is made.
class FrameStats {
  public:
    /// The file's heading line.
    static inline const char* const HEADING = "update_ms render_ms draw_calls save_wait_ms screen";

    struct Frame {
        double updateMillis = 0;
        double renderMillis = 0;
        int drawCalls = 0;
        double saveWaitMillis = 0;
        std::string screen = "-";
    };

    /// Throws platform::runtime::Error "Could not write PATH" when the file cannot be created.
    FrameStats(const std::filesystem::path& path, platform::runtime::Application& application,
               platform::display::Framework& framework, std::function<bool()> measured,
               std::function<std::string()> label = {});
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    const std::vector<Frame>& frames() const { return _frames; }
    /// Writes the frames measured so far to the file, replacing what it held.
    void write();
    /// The file's text for `frames`.
    static std::string text(const std::vector<Frame>& frames);

  private:
    void frame(double passedSeconds);

    std::filesystem::path _path;
    std::ofstream _out;
    platform::runtime::Application& _application;
    platform::display::Framework& _framework;
    std::function<bool()> _measured;
    std::function<std::string()> _label;
    std::function<void(double)> _inner;
    std::vector<Frame> _frames;
    double _renderBegan = -1; // the thread's seconds when the frame being measured began to render
};

} // namespace app
