/*
 * Keeps the tracker of the run in one static slot, which instance() fills with the do-nothing
 * tracker when it is empty.
 */
#include "tindrel/extensions/attribution/InstallAttribution.hpp"

namespace tindrel::extensions::attribution {

namespace {
std::shared_ptr<IInstallAttribution>& slot()
{
    static std::shared_ptr<IInstallAttribution> tracker;
    return tracker;
}
} // namespace

IInstallAttribution& InstallAttribution::instance()
{
    if (!slot())
        slot() = std::make_shared<NoInstallAttribution>();
    return *slot();
}

void InstallAttribution::setInstance(std::shared_ptr<IInstallAttribution> tracker)
{
    // References from instance() may end here with the old tracker.
    slot() = std::move(tracker);
}

} // namespace tindrel::extensions::attribution
