#include "rivetfall/social/FacebookManager.hpp"

#include <memory>

#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::social {

namespace {
std::unique_ptr<FacebookManager>& slot()
{
    static std::unique_ptr<FacebookManager> manager;
    return manager;
}
} // namespace

FacebookManager& FacebookManager::instance()
{
    if (!slot())
        slot() = std::make_unique<FacebookManager>(Token{});
    return *slot();
}

bool FacebookManager::exists()
{
    return slot() != nullptr;
}

void FacebookManager::destroyInstance()
{
    slot().reset();
}

void FacebookManager::logIn()
{
    tindrel::utils::Debugger::log(this, "No social platform: the log-in is not available");
    dispatchEventWith(LOGIN_FAILED);
}

} // namespace rivetfall::social
