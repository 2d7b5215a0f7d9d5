#pragma once
#include <string>
#include <string_view>

namespace platform::display {

/// The phases of a touch, as texts.
struct TouchPhase {
    /// A finger or the mouse button went down.
    static inline const std::string BEGAN = "began";
    /// It moved while down.
    static inline const std::string MOVED = "moved";
    /// It is down and did not move in this round.
    static inline const std::string STATIONARY = "stationary";
    /// It was lifted.
    static inline const std::string ENDED = "ended";
    /// A mouse pointer with no button pressed.
    static inline const std::string HOVER = "hover";

    static bool isValid(std::string_view phase)
    {
        return phase == BEGAN || phase == MOVED || phase == STATIONARY || phase == ENDED || phase == HOVER;
    }
};

} // namespace platform::display
