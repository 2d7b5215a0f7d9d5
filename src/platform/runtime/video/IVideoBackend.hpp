#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::runtime::video {

/// What a video backend reports about its connection and its stream.
enum class VideoStatus {
    Success,  ///< the connection is ready: files may be played
    Start,    ///< a file was opened and its playback started
    Stop,     ///< playback reached the end of the stream
    NotFound, ///< the file is missing, or holds no video that can be played
};

/// "success", "start", "stop" or "notFound".
inline const char* statusName(VideoStatus status)
{
    switch (status) {
    case VideoStatus::Success:
        return "success";
    case VideoStatus::Start:
        return "start";
    case VideoStatus::Stop:
        return "stop";
    case VideoStatus::NotFound:
        return "notFound";
    }
    return "";
}

struct VideoNotice {
    VideoStatus status = VideoStatus::Success;
    /// Why a file could not be played ("Video file not found: clips/intro.mkv"); empty for the
    /// other statuses.
    std::string detail;
};

/// A named point in a video at which the game acts: taken from the chapters of the file (a
/// chapter's title is the name, its start the time, its other tags the parameters, keys in
/// lower case; a "type" tag gives the type, "event" by default).
struct CuePoint {
    std::string name;
    std::string type;
    double time = 0; ///< seconds from the start of the video
    std::map<std::string, std::string> parameters;

    bool operator==(const CuePoint&) const = default;
};

/// One decoded picture: 8-bit red, green, blue and alpha (opaque) per pixel, width * 4 bytes
/// per row, rows top down, colours not premultiplied.
struct VideoFrame {
    int width = 0;
    int height = 0;
    double time = 0; ///< seconds from the start of the video at which the picture is shown
    std::vector<std::uint8_t> rgba;
};

/// The runtime's local video playback, one file at a time: a connection to nothing that
/// reports when it is ready, and a stream that plays a local file, pauses, resumes, seeks and
/// closes, reports its start, its end and a file it cannot play, and passes the file's cue
/// points as playback reaches them. The stream's time is the runtime clock the backend was made
/// with; it is read in update(), which the owner calls once per frame, so frames, cue points and
/// the end fall due on the game's own clock. The picture due at the stream's time is
/// currentFrame(). The file's sound track is not played by the backend: it is decoded whole when
/// the file opens and handed over by soundTrack(), for whoever plays the video to play.
///
/// Every member is called on the main thread. Notices and cue points are queued as they arise
/// and handed to the handlers by update() only, in the order they arose, each inside the
/// uncaught-error boundary. A handler may call any member, replace the handlers or destroy the
/// backend; what was queued for a playback that was closed, replaced or moved by a seek in the
/// meantime is dropped. Whoever plays the video owns the backend.
class IVideoBackend {
public:
    using StatusHandler = std::function<void(const VideoNotice&)>;
    using CuePointHandler = std::function<void(const CuePoint&)>;

    virtual ~IVideoBackend() = default;

    virtual void setStatusHandler(StatusHandler handler) = 0;
    virtual void setCuePointHandler(CuePointHandler handler) = 0;

    /// Connects to nothing (files are local): Success is reported by the next update().
    virtual void connect() = 0;
    /// Closes what plays and opens the file: Start is reported by the next update() and the
    /// stream's time runs from 0 on the clock from now; a file that is missing or cannot be
    /// played gives NotFound instead, with the reason as its detail.
    virtual void play(const std::string& path) = 0;
    /// Holds the stream's time and picture; nothing when no file plays or already paused.
    virtual void pause() = 0;
    virtual void resume() = 0;
    /// Moves the stream to a time in seconds (limited to 0 and the video's end): the picture
    /// due there is shown by the next update(), cue points from there on come again and the end
    /// is reported again when it is reached. Keeps a pause.
    virtual void seek(double seconds) = 0;
    /// Closes the file: no more pictures or reports for it, and nothing to show.
    virtual void close() = 0;

    /// Brings the stream to the clock's time and hands over what was queued: the notices queued
    /// since the last update(), then the cue points the stream passed, in time order, then Stop
    /// once when the stream reached its end (the end of its last picture).
    virtual void update() = 0;

    /// Whether a file is open (until close(), or a NotFound).
    virtual bool isOpen() const = 0;
    virtual bool paused() const = 0;
    /// Whether the stream reached its end.
    virtual bool ended() const = 0;
    /// The stream's time in seconds, as of the last update().
    virtual double time() const = 0;
    /// The picture size of the open file, 0 when none is open.
    virtual int videoWidth() const = 0;
    virtual int videoHeight() const = 0;
    /// The cue points of the open file, in time order.
    virtual const std::vector<CuePoint>& cuePoints() const = 0;
    /// The picture due at time(), or null before the first one and once the file is closed.
    /// Valid until the next update() or play(), seek() or close().
    virtual const VideoFrame* currentFrame() const = 0;
    /// Changes each time currentFrame() shows another picture (for those who copy it out).
    virtual std::uint64_t frameSerial() const = 0;
    /// The open file's sound track, decoded when it was opened: the bytes of a WAV file the sound
    /// output loads as a sound held in memory. Empty when the file has no sound track (or none
    /// that decodes) and when no file is open.
    virtual const std::string& soundTrack() const = 0;
    /// Whether update() makes the due picture into currentFrame() (on from the start). Off,
    /// for a run where nothing shows the video, the stream keeps its time, cue points and end
    /// the same way but currentFrame() stays null and no picture is converted.
    virtual void setShowsPictures(bool value) = 0;
    virtual bool showsPictures() const = 0;
};

} // namespace platform::runtime::video
