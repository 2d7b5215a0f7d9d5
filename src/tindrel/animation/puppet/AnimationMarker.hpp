#pragma once
#include <optional>
#include <string>

namespace tindrel::animation::puppet {

/// What happens when a puppet's playback crosses a frame: a hold of some frames (-1: until
/// released) or a named event. Read from the marker text of an animation.
struct AnimationMarker {
    static constexpr int MARKER_HOLD = 0;
    static constexpr int MARKER_EVENT = 1;

    int type = MARKER_EVENT;
    /// Hold markers: frames to hold, -1 until released.
    int length = 0;
    /// Event markers: the event's name.
    std::string name;

    /// The marker of a text ("hold", "hold:3", "@hit", "contact:left"), or none for a text
    /// whose word is empty ("", "@").
    static std::optional<AnimationMarker> fromText(const std::string& text);

    bool operator==(const AnimationMarker&) const = default;
};

} // namespace tindrel::animation::puppet
