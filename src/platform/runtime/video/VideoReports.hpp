#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/video/IVideoBackend.hpp"

namespace platform::runtime::video {

/// The notices and cue points a video backend has to hand over, and the handlers they go to.
/// The backend queues them as they arise and hands them over from its update() with deliver().
/// Each report belongs to what was playing when it was queued: a Start or NotFound to the
/// playback (a later play() or close() drops it), a cue point or Stop to the playback and its
/// position (a seek drops it too); connection notices belong to no playback. Owned by its backend.
class VideoReports {
public:
    void setStatusHandler(IVideoBackend::StatusHandler handler) { _onStatus = std::move(handler); }
    void setCuePointHandler(IVideoBackend::CuePointHandler handler) { _onCuePoint = std::move(handler); }

    /// A notice that belongs to no playback (the connection's), never dropped.
    void connection(VideoStatus status, std::string detail = {});
    /// A notice of the current playback (Start, NotFound).
    void playback(VideoStatus status, std::string detail = {});
    /// A report of the current position: a cue point passed, or Stop.
    void cuePoint(CuePoint cue);
    void end();

    /// A new playback begins (play, close): what was queued for the old one is dropped.
    void newPlayback();
    /// The playback moved (seek): its queued cue points and Stop are dropped.
    void newPosition();

    /// Hands every queued report to its handler, in order, inside the uncaught-error boundary.
    /// Reports queued meanwhile wait for the next call. Returns at once, touching nothing,
    /// when a handler destroyed the owner of this queue.
    void deliver();

private:
    enum class Scope { Connection, Playback, Position };
    struct Report {
        Scope scope = Scope::Connection;
        std::uint64_t playback = 0;
        std::uint64_t position = 0;
        bool isCue = false;
        VideoNotice notice;
        CuePoint cue;
    };
    void queue(Report report);
    bool current(const Report& report) const;

    IVideoBackend::StatusHandler _onStatus;
    IVideoBackend::CuePointHandler _onCuePoint;
    std::vector<Report> _queue;
    std::uint64_t _playback = 0;
    std::uint64_t _position = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true); // gone with the queue
};

} // namespace platform::runtime::video
