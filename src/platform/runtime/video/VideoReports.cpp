/*
 * Queues video notices and cue points and later hands them over in order, leaving out those whose
 * playback or position has been replaced. queue() stamps a report with two counters, newPlayback()
 * and newPosition() advance them, and deliver() compares stamp and counters just before calling a
 * handler. A handler that causes an advance therefore also outdates later reports of the batch
 * being delivered.
 */
#include "platform/runtime/video/VideoReports.hpp"

#include <utility>

#include "platform/runtime/UncaughtErrors.hpp"

namespace platform::runtime::video {

void VideoReports::connection(VideoStatus status, std::string detail)
{
    Report report;
    report.notice = {status, std::move(detail)};
    queue(std::move(report));
}

void VideoReports::playback(VideoStatus status, std::string detail)
{
    Report report;
    report.scope = Scope::Playback;
    report.notice = {status, std::move(detail)};
    queue(std::move(report));
}

void VideoReports::cuePoint(CuePoint cue)
{
    Report report;
    report.scope = Scope::Position;
    report.isCue = true;
    report.cue = std::move(cue);
    queue(std::move(report));
}

void VideoReports::end()
{
    Report report;
    report.scope = Scope::Position;
    report.notice.status = VideoStatus::Stop;
    queue(std::move(report));
}

void VideoReports::newPlayback()
{
    ++_playback;
    ++_position;
}

void VideoReports::newPosition()
{
    ++_position;
}

void VideoReports::queue(Report report)
{
    report.playback = _playback;
    report.position = _position;
    _queue.push_back(std::move(report));
}

bool VideoReports::current(const Report& report) const
{
    // A cue point and a Start both stamped playback 1, position 1 part ways after newPosition():
    // the cue point fails on position 2, the Start still passes on playback 1.
    switch (report.scope) {
    case Scope::Connection:
        return true;
    case Scope::Playback:
        return report.playback == _playback;
    case Scope::Position:
        return report.playback == _playback && report.position == _position;
    }
    return false;
}

void VideoReports::deliver()
{
    // Handlers may queue reports, which would invalidate a loop over _queue itself.
    std::vector<Report> batch = std::exchange(_queue, {});
    // Both locals outlive this object, so the check after a handler call reads no member of a
    // destroyed queue.
    const std::weak_ptr<bool> alive = _alive;
    for (const Report& report : batch) {
        if (!current(report))
            continue;
        // Copies, so that a handler may replace itself while it runs.
        if (report.isCue) {
            if (auto handler = _onCuePoint)
                UncaughtErrors::guard([&] { handler(report.cue); });
        } else if (auto handler = _onStatus) {
            UncaughtErrors::guard([&] { handler(report.notice); });
        }
        if (alive.expired())
            return;
    }
}

} // namespace platform::runtime::video
