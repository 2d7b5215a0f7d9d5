/*
 * Holds one wrapper in a function-local static that init replaces, instance lends out and
 * destroyInstance frees.
 */
#include "tindrel/support/ApptentiveManager.hpp"

#include "tindrel/utils/Debugger.hpp"

namespace tindrel::support {

namespace {
std::unique_ptr<extensions::apptentive::Apptentive>& slot()
{
    static std::unique_ptr<extensions::apptentive::Apptentive> wrapper;
    return wrapper;
}
} // namespace

void ApptentiveManager::init(const std::string& userId, const std::string& email)
{
    slot() = std::make_unique<extensions::apptentive::Apptentive>();
    slot()->initialize(userId, email);
}

extensions::apptentive::Apptentive* ApptentiveManager::instance()
{
    if (!slot())
        utils::Debugger::logError(utils::Debugger::classCaller<ApptentiveManager>(), NOT_INITIALIZED);
    // The slot keeps ownership: the pointer dangles after the next init or destroyInstance, so
    // fetch it anew for each use.
    return slot().get();
}

void ApptentiveManager::destroyInstance()
{
    slot().reset();
}

} // namespace tindrel::support
