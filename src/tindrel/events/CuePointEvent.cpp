/*
 * Builds the cue point event under its one fixed event name.
 */
#include "tindrel/events/CuePointEvent.hpp"

#include "tindrel/events/Events.hpp"

namespace tindrel::events {

// The player is stored only as the event's data, which video() reads back; the other details stay
// in the event's own fields.
CuePointEvent::CuePointEvent(std::shared_ptr<platform::runtime::Object> video, std::string cueName, std::string cueType,
                             double videoTime, platform::runtime::Value parameters, bool bubbles)
    : Event(Events::CUE_POINT_EVENT, bubbles, platform::runtime::Value(std::move(video))),
      _cueName(std::move(cueName)), _cueType(std::move(cueType)), _videoTime(videoTime),
      _parameters(std::move(parameters))
{
}

} // namespace tindrel::events
