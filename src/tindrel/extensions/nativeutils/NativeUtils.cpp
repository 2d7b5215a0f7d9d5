/*
 * Wraps the utilities extension behind a context that may be absent, in which case queries answer
 * with empty text and dialogs are ignored. Calls go out through the context and statuses come back
 * through the handler set in the constructor, which turns a closed dialog into an event and then
 * runs the callback stored under its id.
 */
#include "tindrel/extensions/nativeutils/NativeUtils.hpp"

#include "tindrel/extensions/DebugTrace.hpp"
#include "tindrel/extensions/nativeutils/NativeUtilsEvents.hpp"

namespace tindrel::extensions::nativeutils {

namespace {
// Anything but a text, such as null, becomes the empty string.
std::string textOf(const platform::runtime::Value& value)
{
    return value.isString() ? value.toString() : std::string();
}
} // namespace

NativeUtils::NativeUtils() : NativeUtils(ExtensionContext::createExtensionContext(EXTENSION_ID))
{
}

NativeUtils::NativeUtils(std::shared_ptr<ExtensionContext> context) : _context(std::move(context))
{
    if (!_context) {
        DebugTrace::write("[Native Utils] _context is null.");
        return;
    }
    _context->setStatusHandler([this](const StatusEvent& event) { onStatus(event); });
}

// The handler captures this, so it is replaced by an empty one before the object goes.
NativeUtils::~NativeUtils()
{
    if (_context)
        _context->setStatusHandler({});
}

std::string NativeUtils::getDeviceId()
{
    return _context ? textOf(_context->call("getDeviceId")) : std::string();
}

std::string NativeUtils::getInstallerPackage(const std::string& packageName)
{
    return _context ? textOf(_context->call("getInstallerPackage", {packageName})) : std::string();
}

void NativeUtils::showAlertDialog(const std::string& id, const std::string& message, const std::string& title,
                                  const std::string& buttonText, CloseCallback closeCallback)
{
    if (!_context)
        return;
    // Stored before the call, so that a close reported during the call already finds it.
    _closeCallbacks[id] = std::move(closeCallback);
    _context->call("showAlertDialog", {id, title, message, buttonText});
}

void NativeUtils::onStatus(const StatusEvent& event)
{
    if (event.code != "DIALOG_CLOSED")
        return;
    const std::string id = event.level.value_or("");
    NativeUtilsEvents closed(NativeUtilsEvents::DIALOG_CLOSED, id);
    dispatchEvent(closed);
    // Looked up only after the dispatch, because a listener may change the map by showing another
    // dialog.
    const auto it = _closeCallbacks.find(id);
    if (it == _closeCallbacks.end())
        return;
    // Moved out and erased before it runs, so a callback that shows a dialog under the same id
    // keeps its new entry.
    const auto callback = std::move(it->second);
    _closeCallbacks.erase(it);
    if (callback)
        callback();
}

} // namespace tindrel::extensions::nativeutils
