/*
 * Writes one attach point's status to the current player and completes within start; without a
 * current player nothing is written, yet the action still completes.
 */
#include "rivetfall/core/action/SetAttachPointStatus.hpp"

#include "rivetfall/data/player/PlayerInfo.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

SetAttachPointStatus::SetAttachPointStatus(std::string attachPoint, int status)
    : _attachPoint(std::move(attachPoint)), _status(status)
{
}

void SetAttachPointStatus::start()
{
    if (auto* player = data::player::PlayerInfo::current())
        player->setAttachPointStatus(_attachPoint, _status);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
