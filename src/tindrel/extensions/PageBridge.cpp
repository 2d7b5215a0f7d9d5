/*
 * Keeps one process-wide page bridge, created on first use.
 */
#include "tindrel/extensions/PageBridge.hpp"

namespace tindrel::extensions {

namespace {
std::shared_ptr<IPageBridge>& slot()
{
    static std::shared_ptr<IPageBridge> bridge;
    return bridge;
}
} // namespace

// An empty slot is filled here, so callers need no null check; fetch it again after setInstance.
IPageBridge& PageBridge::instance()
{
    if (!slot())
        slot() = std::make_shared<NoPageBridge>();
    return *slot();
}

void PageBridge::setInstance(std::shared_ptr<IPageBridge> bridge)
{
    slot() = std::move(bridge);
}

} // namespace tindrel::extensions
