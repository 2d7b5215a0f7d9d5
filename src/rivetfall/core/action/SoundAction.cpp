/*
 * Passes the stored group, path, start time and loop count to the audio manager, then starts and
 * completes the action in the same call.
 */
#include "rivetfall/core/action/SoundAction.hpp"

#include "tindrel/core/AudioManager.hpp"

namespace rivetfall::core::action {

SoundAction::SoundAction(std::string groupName, std::string path, double startTime, int loops)
    : _groupName(std::move(groupName)), _path(std::move(path)), _startTime(startTime), _loops(loops)
{
}

void SoundAction::start()
{
    tindrel::core::AudioManager::instance().playSound(_groupName, _path, _startTime, _loops);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
