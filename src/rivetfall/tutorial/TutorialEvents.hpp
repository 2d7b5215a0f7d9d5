#pragma once
#include <string>

namespace rivetfall::tutorial {

/// The tutorial events that screens send and tutorial data waits for, on the GlobalEventBus.
struct TutorialEvents {
    static inline const std::string INTRO_COMPLETE = "INTRO_COMPLETE";
    static inline const std::string BOT_SELECTION_COMPLETE = "BOT_SELECTION_COMPLETE";
    static inline const std::string TUTORIAL_CONTINUE = "TUTORIAL_CONTINUE";
};

} // namespace rivetfall::tutorial
