/*
 * Pauses or resumes a video through a weak target, locked for the call; a missing target still
 * completes the step.
 */
#include "tindrel/core/action/VideoControlAction.hpp"

namespace tindrel::core::action {

void PauseVideoAction::start()
{
    Action::start();
    if (const auto video = targetVideo.lock())
        video->pause();
    complete();
}

void ResumeVideoAction::start()
{
    Action::start();
    if (const auto video = targetVideo.lock())
        video->resume();
    complete();
}

} // namespace tindrel::core::action
