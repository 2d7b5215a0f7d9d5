/*
 * Delivers analytics events to the service over HTTP, using the cacher, when there is one, to keep
 * them until delivery is confirmed. A logged event goes to the cacher first and is posted when the
 * cacher hands it back; without a cacher it is posted at once. The reply handler then removes
 * delivered events from the cache and puts the others back to waiting. A confirmed delivery also
 * drains the cache, sending waiting events as a batch whose reply can start the next one. The set
 * _inFlight holds the cache ids of events whose reply is still awaited, so that none is posted
 * twice meanwhile.
 */
#include "tindrel/analytics/tallyra/TallyraLogger.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/remote/http/HMACAuthenticator.hpp"
#include "tindrel/remote/http/JSONResponse.hpp"
#include "tindrel/remote/http/QueryWriter.hpp"
#include "tindrel/remote/http/Request.hpp"

namespace tindrel::analytics::tallyra {

using platform::runtime::Value;
using remote::http::HMACAuthenticator;
using remote::http::JSONResponse;
using remote::http::QueryWriter;
using remote::http::Request;
using remote::http::Response;

/// What a post carried, handed back with its reply.
struct TallyraLogger::Sent {
    // The two lists run in parallel: records[i] was built from events[i]. The records are kept
    // because reading eventData again could give other values than those sent.
    AnalyticEventList events;
    std::vector<Value> records;
};

namespace {

// Accepts the boolean true or the number 1; a text such as "true" or "1" does not count.
bool isTrue(const Value& flag)
{
    return (flag.isBool() && flag.asBool()) || (flag.isNumber() && flag.toNumber() == 1);
}

/// The event's public values, as the extended errors report it.
std::string describe(const IAnalyticEvent& event, const Value& record)
{
    return Value::map({{"cacheId", event.cacheId()}, {"timestamp", event.timestamp()}, {"eventData", record}}).dump();
}

// Looks the properties up anew at each use and throws if the engine has none, so callers need no
// null check.
const TindrelProperties& settings()
{
    const auto* properties = Engine::properties();
    if (!properties)
        throw platform::runtime::Error(TallyraLogger::CONFIGURATION_ERROR);
    return *properties;
}

} // namespace

// Throws unless the address, the app id and the secret are all set. A null cacher is allowed; a
// failed event is then not kept for another try.
TallyraLogger::TallyraLogger(std::shared_ptr<IAnalyticCacher> cacher) : _cacher(std::move(cacher))
{
    const auto* properties = Engine::properties();
    if (!properties || properties->tallyraUrl.empty() || properties->tallyraAppId.empty() ||
        properties->tallyraAppSecret.empty())
        throw platform::runtime::Error(CONFIGURATION_ERROR);
}

TallyraLogger::~TallyraLogger()
{
    // Callbacks hold a plain this and a weak pointer to _alive. Resetting it before the members
    // are destroyed makes any later callback find it expired and return without touching the
    // logger.
    _alive.reset();
}

void TallyraLogger::logEvent(const std::shared_ptr<IAnalyticEvent>& event)
{
    if (!event)
        return;
    if (!_cacher) {
        sendEvent(event);
        return;
    }
    std::weak_ptr<char> alive = _alive;
    // The event goes out only from this callback, so a cacher that stores it has done so before
    // the post.
    _cacher->cacheEvent(event, [this, alive](const std::shared_ptr<IAnalyticEvent>& cached) {
        if (alive.lock())
            sendEvent(cached);
    });
}

void TallyraLogger::batchLogEvents(const AnalyticEventList& events)
{
    if (events.empty())
        return;
    if (!_cacher) {
        sendBatchEvents(events);
        return;
    }
    std::weak_ptr<char> alive = _alive;
    _cacher->cacheBatchEvents(events, [this, alive](const AnalyticEventList& cached) {
        if (alive.lock())
            sendBatchEvents(cached);
    });
}

// Adds the application's keys to a newly built record. Without platform properties the platform
// and version are written as "", but without engine properties settings() throws.
Value TallyraLogger::getEventData(IAnalyticEvent& event)
{
    Value record = event.eventData();
    const auto* platformProperties = Engine::platformProperties();
    record.set("appId", settings().tallyraAppId);
    record.set("platform", platformProperties ? platformProperties->platformName : std::string());
    record.set("appVersion", platformProperties ? platformProperties->clientVersion : std::string());
    return record;
}

void TallyraLogger::sendEvent(const std::shared_ptr<IAnalyticEvent>& event)
{
    if (!event)
        return;
    // If id 7 is still awaiting its reply, insert reports false and the second send stops here.
    // Events with a negative id, such as the initial -1, have no row to track and pass through.
    if (event->cacheId() >= 0 && !_inFlight.insert(event->cacheId()).second)
        return;
    if (_cacher)
        _cacher->flagAsSending(event);
    auto sent = std::make_shared<Sent>();
    sent->events = {event};
    sent->records = {getEventData(*event)};
    post("logEvent/", sent->records.front(), event->timestamp(), sent, false);
}

void TallyraLogger::sendBatchEvents(const AnalyticEventList& events)
{
    // Nulls and events already in flight are left out here, so the later loops can dereference
    // each event and match records by index.
    auto sent = std::make_shared<Sent>();
    for (const auto& event : events) {
        if (!event)
            continue;
        if (event->cacheId() >= 0 && !_inFlight.insert(event->cacheId()).second)
            continue;
        sent->events.push_back(event);
    }
    if (sent->events.empty())
        return;
    if (_cacher)
        _cacher->flagBatchAsSending(sent->events);
    const std::string& secret = settings().tallyraAppSecret;
    Value list = Value::list();
    for (const auto& event : sent->events) {
        Value record = getEventData(*event);
        // Each record is signed with its own event's timestamp, and before flattening, so that the
        // flattened copy includes what signing writes into the record.
        HMACAuthenticator(secret, event->timestamp()).signData(record);
        sent->records.push_back(record);
        list.push(QueryWriter::flatten(record));
    }
    const auto* platformProperties = Engine::platformProperties();
    Value batch = Value::map({{"events", list},
                              {"appId", settings().tallyraAppId},
                              {"platform", platformProperties ? platformProperties->platformName : std::string()},
                              {"appVersion", platformProperties ? platformProperties->clientVersion : std::string()}});
    post("logBatchEvent/", batch, -1, sent, true);
}

void TallyraLogger::post(const std::string& path, Value params, std::int64_t signingTime, std::shared_ptr<Sent> sent,
                         bool batch)
{
    const TindrelProperties& properties = settings();
    // The reply handlers get the Sent back through std::any_cast, which throws unless the stored
    // type is exactly std::shared_ptr<Sent>.
    auto response = std::make_shared<JSONResponse>(nullptr, sent);
    auto request = std::make_shared<Request>(properties.tallyraUrl + path, std::move(params), response,
                                             Request::METHOD_POST,
                                             std::make_shared<HMACAuthenticator>(properties.tallyraAppSecret, signingTime));
    std::weak_ptr<char> alive = _alive;
    request->setOnSuccess(Request::ResponseCallback::keyed(this, "success", [this, alive, batch](std::shared_ptr<Response> r) {
        if (!alive.lock())
            return;
        batch ? onSendBatchSuccess(r) : onSendSuccess(r);
    }));
    request->setOnError(Request::ResponseCallback::keyed(this, "error", [this, alive, batch](std::shared_ptr<Response> r) {
        if (!alive.lock())
            return;
        batch ? onSendBatchError(r) : onSendError(r);
    }));
    request->send();
}

// Uses the same id test as the sending side. The handlers call it before anything else, since an
// id left in the set would make the next drain skip that event.
void TallyraLogger::settle(const Sent& sent)
{
    for (const auto& event : sent.events)
        if (event->cacheId() >= 0)
            _inFlight.erase(event->cacheId());
}

// Needs a cacher; both callers have checked for one. It fetches at most DRAIN_LIMIT events, and an
// empty list ends the chain because sendBatchEvents then posts nothing.
void TallyraLogger::drain()
{
    std::weak_ptr<char> alive = _alive;
    _cacher->getCachedEvents(
        [this, alive](const AnalyticEventList& events) {
            if (alive.lock())
                sendBatchEvents(events);
        },
        DRAIN_LIMIT);
}

void TallyraLogger::onSendSuccess(const std::shared_ptr<Response>& response)
{
    const auto sent = std::any_cast<std::shared_ptr<Sent>>(response->userData());
    settle(*sent);
    // Without a cacher there is no row to update, so the reply's content is not examined.
    if (!_cacher)
        return;
    const auto& event = sent->events.front();
    const Value& reply = response->params();
    // The service's answer decides, not the parser: only a reply that says so confirms delivery.
    if (isTrue(reply.get("success")) && isTrue(reply.get("authentication"))) {
        _cacher->removeEvent(event);
        drain();
        return;
    }
    // The row goes back to waiting before the throw below, so the event stays available for a
    // later drain even when the error is raised.
    _cacher->flagAsCached(event);
    if (settings().extendedErrorsEnabled)
        throw platform::runtime::Error("Failed Event Sending: " + describe(*event, sent->records.front()));
}

// Puts the event back to waiting without draining, so a failed request does not set off another
// one at once.
void TallyraLogger::onSendError(const std::shared_ptr<Response>& response)
{
    const auto sent = std::any_cast<std::shared_ptr<Sent>>(response->userData());
    settle(*sent);
    if (_cacher)
        _cacher->flagAsCached(sent->events.front());
}

void TallyraLogger::onSendBatchSuccess(const std::shared_ptr<Response>& response)
{
    const auto sent = std::any_cast<std::shared_ptr<Sent>>(response->userData());
    settle(*sent);
    if (!_cacher)
        return;
    const Value& reply = response->params();
    const bool authenticated = isTrue(reply.get("authentication"));
    const Value entries = reply.get("response");
    AnalyticEventList delivered;
    AnalyticEventList failed;
    std::string failures;
    // Entry i of the reply answers event i. With three events and only entry 1 refused, events 0
    // and 2 are delivered and event 1 fails; if the reply as a whole is not authenticated, all
    // three fail.
    for (std::size_t i = 0; i < sent->events.size(); ++i) {
        const Value entry = entries.isList() ? entries.at(i) : Value();
        if (authenticated && isTrue(entry.get("authentication")) && isTrue(entry.get("success"))) {
            delivered.push_back(sent->events[i]);
            continue;
        }
        failed.push_back(sent->events[i]);
        if (!failures.empty())
            failures += ',';
        failures += describe(*sent->events[i], sent->records[i]);
    }
    // Both lists are settled in the cache before the throw below can leave the method. A reply
    // that is not authenticated raises no error; its events just return to waiting.
    _cacher->removeBatchEvents(delivered);
    _cacher->flagBatchAsCached(failed);
    if (authenticated && !failed.empty() && settings().extendedErrorsEnabled)
        throw platform::runtime::Error("Failed Batch Event Sending: " + failures);
    // A batch that delivered nothing ends the chain: its rows would only come straight back.
    if (!delivered.empty())
        drain();
}

// No event of the batch is known to have arrived, so all go back to waiting, again without a
// drain.
void TallyraLogger::onSendBatchError(const std::shared_ptr<Response>& response)
{
    const auto sent = std::any_cast<std::shared_ptr<Sent>>(response->userData());
    settle(*sent);
    if (_cacher)
        _cacher->flagBatchAsCached(sent->events);
}

} // namespace tindrel::analytics::tallyra
