#pragma once
#include <string>

namespace tindrel::events {

/// The engine's event names. Each equals its own constant's name: data files name events by
/// these texts, so they are part of the data format.
struct Events {
    static inline const std::string ACTION_QUEUE_ENQUEUED_ACTION = "ACTION_QUEUE_ENQUEUED_ACTION";
    static inline const std::string ACTION_QUEUE_YIELDED = "ACTION_QUEUE_YIELDED";
    static inline const std::string ACTION_QUEUE_COMPLETE = "ACTION_QUEUE_COMPLETE";
    static inline const std::string ACTION_COMPLETE = "ACTION_COMPLETE";
    /// Nothing sends it; a wait for it never ends.
    static inline const std::string ACTION_YIELDED = "ACTION_YIELDED";
    static inline const std::string PROXY_SCREEN_LOADED = "PROXY_SCREEN_LOADED";
    static inline const std::string VIDEO_STARTED = "VIDEO_STARTED";
    static inline const std::string VIDEO_ERROR = "VIDEO_ERROR";
    static inline const std::string PUPPET_STARTED_ANIMATION = "PUPPET_STARTED_ANIMATION";
    static inline const std::string PUPPET_COMPLETED_ANIMATION_LOOP = "PUPPET_COMPLETED_ANIMATION_LOOP";
    static inline const std::string PUPPET_COMPLETED_ANIMATION = "PUPPET_COMPLETED_ANIMATION";
    static inline const std::string PUPPET_MARKER = "PUPPET_MARKER";
    static inline const std::string CUE_POINT_EVENT = "CUE_POINT_EVENT";
    static inline const std::string SCREEN_LAYER_REVEALED = "SCREEN_LAYER_REVEALED";
    static inline const std::string SCREEN_LAYER_OBSCURED = "SCREEN_LAYER_OBSCURED";
    static inline const std::string SCREEN_ADDED = "SCREEN_ADDED";
    static inline const std::string SCREEN_REMOVED = "SCREEN_REMOVED";
    static inline const std::string BAD_FRAMERATE = "BAD_FRAMERATE";
    static inline const std::string CONTEXT_RELOADING_STARTED = "CONTEXT_RELOADING_STARTED";
    static inline const std::string CONTEXT_RELOADING_FINISHED = "CONTEXT_RELOADING_FINISHED";
    static inline const std::string SOUND_COMPLETE = "SOUND_COMPLETE";
};

} // namespace tindrel::events
