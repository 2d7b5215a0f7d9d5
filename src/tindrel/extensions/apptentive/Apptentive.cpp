/*
 * Forwards feedback requests by name to the extension context and turns the context's status
 * events into ApptentiveEvent dispatches. Requests run through call(), which gives back an empty
 * Value when there is no context. Status events come the other way, through the handler that
 * initialize installs, until the destructor removes it.
 */
#include "tindrel/extensions/apptentive/Apptentive.hpp"

#include "tindrel/extensions/DebugTrace.hpp"
#include "tindrel/extensions/apptentive/ApptentiveEvent.hpp"

namespace tindrel::extensions::apptentive {

using platform::runtime::Value;
using platform::runtime::ValueList;

Apptentive::Apptentive() : Apptentive(ExtensionContext::createExtensionContext(EXTENSION_ID))
{
}

Apptentive::Apptentive(std::shared_ptr<ExtensionContext> context) : _context(std::move(context))
{
    if (!_context)
        DebugTrace::write("[Apptentive] _context is null.");
}

Apptentive::~Apptentive()
{
    // The handler captures this and the context is shared, so it could otherwise be called after
    // the object is gone.
    if (_context)
        _context->setStatusHandler({});
}

Value Apptentive::call(const std::string& name, const ValueList& args)
{
    if (!_context)
        return {};
    DebugTrace::write("[Apptentive] " + name);
    return _context->call(name, args);
}

void Apptentive::initialize(const std::string& userId, const std::string& email)
{
    _userId = userId;
    _email = email;
    if (!_context)
        return;
    if (email.empty())
        call("INITIALIZE", {userId});
    else
        call("INITIALIZE", {userId, email});
    // Installed after the call, so a status raised while the first INITIALIZE runs does not reach
    // onStatus.
    _context->setStatusHandler([this](const StatusEvent& event) { onStatus(event); });
}

bool Apptentive::getIsRatingAvailable()
{
    return call("RATING_AVAILABLE").toBool();
}

bool Apptentive::showRatingDialog()
{
    return call("SHOW_RATING").toBool();
}

std::int32_t Apptentive::getMessageCount()
{
    const auto count = call("MESSAGE_COUNT");
    return count.isNumber() ? static_cast<std::int32_t>(count.toInt()) : 0;
}

void Apptentive::showMessageCenter()
{
    call("SHOW_MESSAGE_CENTER");
}

bool Apptentive::getIsSurveyAvailable(const Tags& tags)
{
    // Each tag becomes an argument of its own: two tags give two arguments, not one list, and no
    // tags give none.
    return call("SURVEY_AVAILABLE", ValueList(tags.begin(), tags.end())).toBool();
}

void Apptentive::showSurvey(const Tags& tags)
{
    call("SHOW_SURVEY", ValueList(tags.begin(), tags.end()));
}

void Apptentive::logEvent()
{
    call("LOG_EVENT");
}

void Apptentive::activate()
{
    _active = true;
    call("ACTIVATE");
}

void Apptentive::deactivate()
{
    _active = false;
    call("DEACTIVATE");
}

void Apptentive::onStatus(const StatusEvent& event)
{
    // A "survey" status counts as completed only with the level "true"; another level, or none,
    // means canceled. Codes other than these two are dropped.
    if (event.code == "survey")
        dispatchEventWith(event.level.value_or("") == "true" ? ApptentiveEvent::SURVEY_COMPLETED
                                                             : ApptentiveEvent::SURVEY_CANCELED);
    else if (event.code == "unread_messages")
        dispatchEventWith(ApptentiveEvent::MESSAGE_COUNT_CHANGED);
}

} // namespace tindrel::extensions::apptentive
