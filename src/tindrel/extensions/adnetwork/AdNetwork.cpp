/*
 * Keeps one process-wide advertising network, created on first use.
 */
#include "tindrel/extensions/adnetwork/AdNetwork.hpp"

namespace tindrel::extensions::adnetwork {

namespace {
std::shared_ptr<IAdNetwork>& slot()
{
    static std::shared_ptr<IAdNetwork> network;
    return network;
}
} // namespace

// Setting null empties the slot, and the next call here fills it with the unsupported network.
IAdNetwork& AdNetwork::instance()
{
    if (!slot())
        slot() = std::make_shared<NoAdNetwork>();
    return *slot();
}

void AdNetwork::setInstance(std::shared_ptr<IAdNetwork> network)
{
    slot() = std::move(network);
}

} // namespace tindrel::extensions::adnetwork
