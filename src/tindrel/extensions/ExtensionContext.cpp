/*
 * Keeps one process-wide bridge and sends each context creation through it.
 */
#include "tindrel/extensions/ExtensionContext.hpp"

namespace tindrel::extensions {

namespace {
// Returned by reference so that callers can replace the pointer as well as read it.
std::shared_ptr<IExtensionBridge>& slot()
{
    static std::shared_ptr<IExtensionBridge> bridge;
    return bridge;
}
} // namespace

std::shared_ptr<ExtensionContext> ExtensionContext::createExtensionContext(const std::string& extensionId,
                                                                           const std::string& contextType)
{
    return bridge().createExtensionContext(extensionId, contextType);
}

void ExtensionContext::setBridge(std::shared_ptr<IExtensionBridge> bridge)
{
    slot() = std::move(bridge);
}

// Fills an empty slot on demand, which is how setting null brings the desktop bridge back. The
// reference must not be kept across setBridge.
IExtensionBridge& ExtensionContext::bridge()
{
    if (!slot())
        slot() = std::make_shared<DesktopExtensionBridge>();
    return *slot();
}

} // namespace tindrel::extensions
