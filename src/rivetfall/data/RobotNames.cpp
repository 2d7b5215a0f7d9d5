/*
 * Picks a localisation id from a named group with one random number and returns its translation.
 */
#include "rivetfall/data/RobotNames.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::data {

std::string RobotNames::getRandomNameFromGroup(const std::string& group, tindrel::utils::IRandom& random)
{
    const auto names = tindrel::data::StaticDataManager::instance().getStaticData<RobotNames>(group);
    const platform::runtime::Value ids = names->data();
    // An empty list must stop here, since the clamp below would compute 0 - 1 and wrap round.
    if (!ids.isList() || ids.size() == 0)
        throw platform::runtime::Error("RobotNames [" + group + "] holds no names.");
    // With 3 ids, a draw of 0.5 gives 1.5 and so index 1.
    auto index = static_cast<std::size_t>(std::floor(random.nextDouble() * static_cast<double>(ids.size())));
    // A source that returns 1 despite its contract must not reach past the end.
    if (index >= ids.size())
        index = ids.size() - 1;
    return tindrel::utils::Localization::translate(ids.at(index).toString());
}

} // namespace rivetfall::data
