/*
 * Forwards notification requests to a native extension context by call name and turns the status
 * events coming back into dispatched events or trace lines. The context is the shared state:
 * without it the requests return quietly, and with it the status handler stays installed from
 * construction to destruction. Results arrive through that handler, since the request methods
 * return nothing.
 */
#include "tindrel/extensions/pushnotification/PushNotification.hpp"

#include <exception>

#include "tindrel/extensions/DebugTrace.hpp"
#include "tindrel/extensions/pushnotification/PushNotificationEvent.hpp"

namespace tindrel::extensions::pushnotification {

using platform::runtime::Value;

PushNotification::PushNotification() : PushNotification(ExtensionContext::createExtensionContext(EXTENSION_ID))
{
}

PushNotification::PushNotification(std::shared_ptr<ExtensionContext> context) : _context(std::move(context))
{
    if (!_context) {
        DebugTrace::write("[Push Notification] _context is null.");
        return;
    }
    _context->setStatusHandler([this](const StatusEvent& event) { onStatus(event); });
}

PushNotification::~PushNotification()
{
    // The handler captures a raw this, and the shared context can outlive the wrapper, so it is
    // replaced by an empty one before the object goes.
    if (_context)
        _context->setStatusHandler({});
}

void PushNotification::registerForPushNotification(const std::optional<std::string>& projectId)
{
    // Without a project id a null value is still passed, so the call has one argument either way.
    if (_context)
        _context->call("registerPush", {projectId ? Value(*projectId) : Value()});
}

void PushNotification::setBadgeNumberValue(std::int32_t value)
{
    if (_context)
        _context->call("setBadgeNb", {value});
}

void PushNotification::cancelLocalNotifications()
{
    if (_context)
        _context->call("cancelLocalNotifications");
}

void PushNotification::sendLocalNotification(const std::string& message, std::int64_t timestamp,
                                             const std::string& title, std::int32_t recurrenceType,
                                             std::int32_t notificationId)
{
    if (!_context)
        return;
    DebugTrace::write("[Push Notification] sendLocalNotification");
    _context->call("sendLocalNotification", {message, timestamp, title, recurrenceType, notificationId});
}

void PushNotification::setIsAppInForeground(bool value)
{
    if (_context)
        _context->call("setIsAppInForeground", {value});
}

void PushNotification::onStatus(const StatusEvent& event)
{
    // A code that matches no branch is dropped without an event or a trace.
    if (event.code == "TOKEN_SUCCESS") {
        PushNotificationEvent e(PushNotificationEvent::PERMISSION_GIVEN_WITH_TOKEN_EVENT);
        e.token = event.level.value_or("");
        dispatchEvent(e);
    } else if (event.code == "TOKEN_FAIL") {
        PushNotificationEvent e(PushNotificationEvent::PERMISSION_REFUSED_EVENT);
        e.errorCode = "NativeCodeError";
        e.errorMessage = event.level.value_or("");
        dispatchEvent(e);
    } else if (event.code == "COMING_FROM_NOTIFICATION") {
        PushNotificationEvent e(PushNotificationEvent::COMING_FROM_NOTIFICATION_EVENT);
        // Missing or unparsable parameters do not hold the event back: it goes out with the
        // default parameters, so listeners still learn of the start.
        if (event.level) {
            try {
                e.parameters = Value::parse(*event.level);
            } catch (const std::exception&) {
                DebugTrace::write("[PushNotification Error] cannot parse the params string " + *event.level);
            }
        }
        dispatchEvent(e);
    } else if (event.code == "LOGGING") {
        DebugTrace::write("[PushNotification] " + event.level.value_or(""));
    }
}

} // namespace tindrel::extensions::pushnotification
