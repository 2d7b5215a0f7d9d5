/*
 * Splits the thread's processor time for a measured frame into update and render, and keeps the
 * results in memory until they are written out. The constructor puts its own handler around the
 * application's frame handler; it reads the clock before and after the inner one, while the
 * render-begin handler marks the point between. Both share one field: -1 outside a measured frame,
 * 0 while the mark is awaited, then the time itself.
 */
#include "app/FrameStats.hpp"

#include <ctime>

#include <fmt/format.h>

#include "platform/display/Framework.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/data/save/SaveWriter.hpp"

namespace app {

namespace {

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

FrameStats::FrameStats(const std::filesystem::path& path, platform::runtime::Application& application,
                       platform::display::Framework& framework, std::function<bool()> measured,
                       std::function<std::string()> label)
    : _path(path), _application(application), _framework(framework), _measured(std::move(measured)),
      _label(std::move(label)), _inner(application.frameHandler())
{
    _out.open(path, std::ios::binary | std::ios::trunc);
    if (!_out)
        throw platform::runtime::Error("Could not write " + path.string());
    _application.setFrameHandler([this](double passedSeconds) { frame(passedSeconds); });
    _framework.setRenderBeginHandler([this] {
        // Takes the first render start of a measured frame; a later one, or one that comes while
        // the field is -1, leaves the mark alone.
        if (_renderBegan == 0)
            _renderBegan = threadSeconds();
    });
}

FrameStats::~FrameStats()
{
    _framework.setRenderBeginHandler({});
    _application.setFrameHandler(_inner);
}

void FrameStats::frame(double passedSeconds)
{
    if (!_measured || !_measured()) {
        if (_inner)
            _inner(passedSeconds);
        return;
    }
    _renderBegan = 0; // asks the render-begin handler for the time
    // Asked before the inner handler runs, so a frame that changes the screen counts for the one
    // it began with.
    std::string screen = _label ? _label() : "-";
    const std::int64_t waitedBefore = rivetfall::data::save::SaveWriter::microsWaited();
    const double began = threadSeconds();
    if (_inner)
        _inner(passedSeconds);
    const double ended = threadSeconds();
    // A frame that drew nothing is all update.
    const double renderBegan = _renderBegan > 0 ? _renderBegan : ended;
    _renderBegan = -1;
    // With began 2.000, renderBegan 2.004 and ended 2.010 this stores 4 ms of update and 6 ms of
    // render. Without a picture the draw calls are 0, whatever the renderer's counter holds.
    _frames.push_back({(renderBegan - began) * 1e3, (ended - renderBegan) * 1e3,
                       renderBegan < ended ? _framework.renderer().frameDrawCalls() : 0,
                       static_cast<double>(rivetfall::data::save::SaveWriter::microsWaited() - waitedBefore) / 1e3,
                       screen.empty() ? "-" : std::move(screen)});
}

std::string FrameStats::text(const std::vector<Frame>& frames)
{
    std::string out = std::string(HEADING) + "\n";
    for (const Frame& f : frames)
        out += fmt::format("{:.4f} {:.4f} {} {:.4f} {}\n", f.updateMillis, f.renderMillis, f.drawCalls,
                           f.saveWaitMillis, f.screen);
    return out;
}

void FrameStats::write()
{
    const std::string all = text(_frames);
    // The frame list only grows, so writing from the start covers the shorter text of an earlier
    // call.
    _out.seekp(0);
    _out.write(all.data(), static_cast<std::streamsize>(all.size()));
    _out.flush();
    if (!_out)
        throw platform::runtime::Error("Could not write " + _path.string());
}

} // namespace app
