#pragma once
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace tindrel::events {

/// A video stream reached a cue point embedded in the video. The player is the record's data.
class CuePointEvent : public platform::display::Event {
public:
    CuePointEvent(std::shared_ptr<platform::runtime::Object> video, std::string cueName, std::string cueType,
                  double videoTime, platform::runtime::Value parameters, bool bubbles = false);

    const std::string& cueName() const { return _cueName; }
    const std::string& cueType() const { return _cueType; }
    /// Seconds into the video.
    double videoTime() const { return _videoTime; }
    const platform::runtime::Value& parameters() const { return _parameters; }
    /// The player that reached the cue point.
    std::shared_ptr<platform::runtime::Object> video() const { return data().isObject() ? data().asObjectRef() : nullptr; }

private:
    std::string _cueName;
    std::string _cueType;
    double _videoTime;
    platform::runtime::Value _parameters;
};

/// A request to scroll to or by a position, or the notice that scrolling ended. Always bubbles
/// and carries no data; a NaN axis is left alone.
class GameScrollEvent : public platform::display::Event {
public:
    static inline const std::string SCROLL_TO = "SCROLL_TO";
    static inline const std::string SCROLL_BY = "SCROLL_BY";
    static inline const std::string SCROLL_COMPLETE = "SCROLL_COMPLETE";

    GameScrollEvent(std::string type, double x, double y, bool animate = false)
        : Event(std::move(type), true), _x(x), _y(y), _animate(animate)
    {
    }

    double x() const { return _x; }
    double y() const { return _y; }
    bool animate() const { return _animate; }

private:
    double _x;
    double _y;
    bool _animate;
};

} // namespace tindrel::events
