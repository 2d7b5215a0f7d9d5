/*
 * Keeps analytics events in an SQLite table until they are delivered, so that a later run can send
 * what an earlier one could not. The database opens asynchronously: until onTableReady sets
 * _ready, and again after dispose(), caching calls hand their events straight back, while
 * flagging, removing and reading do nothing. A row is either cached or being sent, and callers
 * switch it through the event's cacheId. Statements complete in the order issued, which lets a
 * trim be queued right behind an insert.
 */
#include "tindrel/analytics/tallyra/AnalyticSQLCacher.hpp"

#include <fmt/format.h>

#include "platform/runtime/Application.hpp"
#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/MainThreadQueue.hpp"
#include "tindrel/analytics/AnalyticsCachedEvent.hpp"
#include "tindrel/data/transforms/DataTransformer.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::analytics::tallyra {

using platform::runtime::SqlError;
using platform::runtime::SqlResult;
using platform::runtime::SqlValue;
using platform::runtime::Value;
using utils::Debugger;

namespace {

// AUTOINCREMENT never gives out a deleted row's id again, so an event still holding the id of a
// trimmed row cannot flag or remove a newer one. Ids also grow with age, which trimming and
// reading rely on.
const std::string CREATE_TABLE = "CREATE TABLE IF NOT EXISTS cache (cacheId INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "timestamp TIMESTAMP, status BYTE, eventData TEXT)";

// Joins count copies of one: 3 and "?" give "?, ?, ?".
std::string placeholders(std::size_t count, const std::string& one)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            out += ", ";
        out += one;
    }
    return out;
}

// A stored number may come back as an integer or a double; a double loses its fraction. NULL or
// text gives -1, the mark events use for having no value.
std::int64_t integerOf(const SqlValue& value)
{
    if (const auto* n = std::get_if<std::int64_t>(&value))
        return *n;
    if (const auto* d = std::get_if<double>(&value))
        return static_cast<std::int64_t>(*d);
    return -1;
}

} // namespace

AnalyticSQLCacher::AnalyticSQLCacher(std::vector<std::shared_ptr<data::transforms::DataTransformer>> transformers,
                                     int eventsToKeep, std::string fileName, std::string storageDirectory)
    : _transformers(std::move(transformers)), _eventsToKeep(eventsToKeep)
{
    // An explicit directory wins over the application's. If neither gives one, the path stays a
    // bare file name, which open() refuses unless the name itself holds a slash.
    if (storageDirectory.empty())
        if (auto* application = platform::runtime::Application::current())
            storageDirectory = application->storageDirectory();
    if (!storageDirectory.empty() && storageDirectory.back() != '/')
        storageDirectory += '/';
    _path = storageDirectory + fileName;
    open();
}

AnalyticSQLCacher::~AnalyticSQLCacher()
{
    // Handlers capture this, so they must be cut off before the members go away.
    _listening.reset();
}

void AnalyticSQLCacher::open()
{
    auto* queue = platform::runtime::MainThreadQueue::current();
    if (!queue || _path.find('/') == std::string::npos) {
        Debugger::logError(this, "The analytics cache has no storage folder or no main-thread queue: events are "
                                 "sent without caching");
        dispose();
        return;
    }
    _connection = std::make_unique<platform::runtime::SqlConnection>(*queue);
    std::weak_ptr<char> listening = _listening;
    // These two callbacks do not pass through execute(), so they test _listening themselves before
    // touching this.
    _connection->openAsync(
        _path,
        [this, listening] {
            if (!listening.lock())
                return;
            // A write-ahead log without a sync per row: a crash of the program loses nothing,
            // and caching keeps up with any rate of events.
            execute("PRAGMA journal_mode=WAL", {}, nullptr, nullptr);
            execute("PRAGMA synchronous=NORMAL", {}, nullptr, nullptr);
            // Events count as cacheable only once the table exists. If it cannot be created the
            // cache gives up for good, and events pass through uncached.
            execute(CREATE_TABLE, {}, [this](const SqlResult&) { onTableReady(); },
                    [this](const SqlError& error) {
                        logFailure(error);
                        dispose();
                    });
        },
        [this, listening](const SqlError& error) {
            if (!listening.lock())
                return;
            logFailure(error);
            dispose();
        });
}

// The reset of old rows is issued before any caller can flag a row in this run, so it cannot undo
// a flag set by the current sender.
void AnalyticSQLCacher::onTableReady()
{
    _ready = true;
    // Rows a stopped run left being sent would otherwise never be sent nor deleted.
    execute("UPDATE cache SET status = ? WHERE status = ?",
            {std::int64_t{CACHE_STATUS_CACHED}, std::int64_t{CACHE_STATUS_SENDING}}, nullptr,
            [this](const SqlError& error) { logFailure(error); });
    trim();
}

void AnalyticSQLCacher::dispose()
{
    _ready = false;
    _abandoned = true;
    // Drops the outcomes of statements still in flight, their done callbacks included. The
    // connection is kept, as this may be running inside one of its own callbacks.
    _listening.reset();
}

void AnalyticSQLCacher::execute(std::string sql, std::vector<SqlValue> parameters, ResultHandler onResult,
                                ErrorHandler onError)
{
    // Without a connection neither handler runs; callers that owe a done callback test _ready
    // first.
    if (!_connection)
        return;
    std::weak_ptr<char> listening = _listening;
    _connection->execute(
        std::move(sql), std::move(parameters),
        [listening, onResult = std::move(onResult)](const SqlResult& result) {
            if (listening.lock() && onResult)
                onResult(result);
        },
        [listening, onError = std::move(onError)](const SqlError& error) {
            if (listening.lock() && onError)
                onError(error);
        });
}

// Runs f once the statements issued so far have completed, whether they succeeded or not, or at
// once without a connection. Unlike execute(), it does not test _listening, so f still runs after
// dispose().
void AnalyticSQLCacher::afterPendingStatements(std::function<void()> f)
{
    if (!_connection) {
        if (f)
            f();
        return;
    }
    // Statements complete in the order issued: this one's outcome comes after all before it.
    _connection->execute("SELECT 1", {}, [f](const SqlResult&) { if (f) f(); }, [f](const SqlError&) { if (f) f(); });
}

void AnalyticSQLCacher::logFailure(const SqlError& error)
{
    Debugger::logError(this, fmt::format("{}: {}", error.errorID, error.details));
}

void AnalyticSQLCacher::trim()
{
    if (_eventsToKeep < 1)
        return;
    // The subquery finds the newest row that is one too many. Keeping 3 of the ids 5 to 10, offset
    // 3 from the top gives 7, so 5, 6 and 7 go. With 3 rows or fewer it yields NULL and nothing is
    // deleted. Rows being sent count too and can be dropped.
    execute("DELETE FROM cache WHERE cacheId <= (SELECT cacheId FROM cache ORDER BY cacheId DESC LIMIT 1 OFFSET ?)",
            {std::int64_t{_eventsToKeep}},
            [this](const SqlResult& result) {
                if (result.rowsAffected > 0)
                    Debugger::logWarning(this, fmt::format("The analytics cache keeps at most {} events: dropped "
                                                           "the {} oldest",
                                                           _eventsToKeep, result.rowsAffected));
            },
            [this](const SqlError& error) { logFailure(error); });
}

void AnalyticSQLCacher::cacheEvent(const std::shared_ptr<IAnalyticEvent>& event, EventCallback done)
{
    // The event goes back with its cacheId unchanged, so the caller can still send it; a null
    // event is passed on as null.
    if (!_ready || !event) {
        if (done)
            done(event);
        return;
    }
    // The record is frozen here: later changes to the user's stats do not reach the stored text.
    const std::string text = event->eventData().dump();
    const std::int64_t now = platform::runtime::EpochClock::now();
    event->setTimestamp(now);
    execute("INSERT INTO cache (timestamp, status, eventData) VALUES (?, ?, ?)",
            {now, std::int64_t{CACHE_STATUS_CACHED}, text},
            [event, done](const SqlResult& result) {
                event->setCacheId(result.lastInsertRowID);
                if (done)
                    done(event);
            },
            [this, event, done](const SqlError& error) {
                logFailure(error);
                if (done)
                    done(event);
            });
    // Needs no wait for the insert: the order of statements makes the new row count.
    trim();
}

void AnalyticSQLCacher::cacheBatchEvents(const AnalyticEventList& events, ListCallback done)
{
    AnalyticEventList needing;
    // Events that already have a row are not stored twice, but done still receives the whole list.
    for (const auto& event : events)
        if (event && event->cacheId() == -1)
            needing.push_back(event);
    if (!_ready || needing.empty()) {
        if (done)
            done(events);
        return;
    }
    const std::int64_t now = platform::runtime::EpochClock::now();
    std::vector<SqlValue> parameters;
    parameters.reserve(needing.size() * 3);
    for (const auto& event : needing) {
        const std::string text = event->eventData().dump();
        event->setTimestamp(now);
        parameters.emplace_back(now);
        parameters.emplace_back(std::int64_t{CACHE_STATUS_CACHED});
        parameters.emplace_back(text);
    }
    execute("INSERT INTO cache (timestamp, status, eventData) VALUES " + placeholders(needing.size(), "(?, ?, ?)"),
            std::move(parameters),
            [events, done](const SqlResult& result) {
                // One statement gives consecutive ids, the last one reported.
                std::int64_t k = 0;
                // Walks backwards because only the last id is known: three new rows with 12
                // reported get 12, 11 and 10 from the end. The test for -1 matches the one that
                // chose the rows, so events cached earlier keep their id and use up no number.
                for (auto it = events.rbegin(); it != events.rend(); ++it)
                    if (*it && (*it)->cacheId() == -1)
                        (*it)->setCacheId(result.lastInsertRowID - k++);
                if (done)
                    done(events);
            },
            [this, events, done](const SqlError& error) {
                logFailure(error);
                if (done)
                    done(events);
            });
    trim();
}

std::vector<std::int64_t> AnalyticSQLCacher::idsOf(const AnalyticEventList& events)
{
    std::vector<std::int64_t> ids;
    // Events that were never cached have no row, so flagging or removing them does nothing.
    for (const auto& event : events)
        if (event && event->cacheId() >= 0)
            ids.push_back(event->cacheId());
    return ids;
}

void AnalyticSQLCacher::remove(const std::vector<std::int64_t>& ids)
{
    if (!_ready || ids.empty())
        return;
    std::vector<SqlValue> parameters(ids.begin(), ids.end());
    execute("DELETE FROM cache WHERE cacheId IN (" + placeholders(ids.size(), "?") + ")", std::move(parameters),
            nullptr, [this](const SqlError& error) { logFailure(error); });
}

void AnalyticSQLCacher::setStatus(const std::vector<std::int64_t>& ids, int status)
{
    if (!_ready || ids.empty())
        return;
    // The status comes first because its placeholder precedes the list: ids 7 and 9 bind as
    // status, 7, 9.
    std::vector<SqlValue> parameters{std::int64_t{status}};
    parameters.insert(parameters.end(), ids.begin(), ids.end());
    execute("UPDATE cache SET status = ? WHERE cacheId IN (" + placeholders(ids.size(), "?") + ")",
            std::move(parameters), nullptr, [this](const SqlError& error) { logFailure(error); });
}

void AnalyticSQLCacher::removeEvent(const std::shared_ptr<IAnalyticEvent>& event)
{
    remove(idsOf({event}));
}

void AnalyticSQLCacher::flagAsSending(const std::shared_ptr<IAnalyticEvent>& event)
{
    setStatus(idsOf({event}), CACHE_STATUS_SENDING);
}

void AnalyticSQLCacher::flagAsCached(const std::shared_ptr<IAnalyticEvent>& event)
{
    setStatus(idsOf({event}), CACHE_STATUS_CACHED);
}

void AnalyticSQLCacher::removeBatchEvents(const AnalyticEventList& events)
{
    remove(idsOf(events));
}

void AnalyticSQLCacher::flagBatchAsSending(const AnalyticEventList& events)
{
    setStatus(idsOf(events), CACHE_STATUS_SENDING);
}

void AnalyticSQLCacher::flagBatchAsCached(const AnalyticEventList& events)
{
    setStatus(idsOf(events), CACHE_STATUS_CACHED);
}

// Reads the oldest rows first and leaves their status alone, so a second call returns the same
// events until the caller flags them as being sent. A negative limit becomes -1, which SQLite
// takes as no limit.
void AnalyticSQLCacher::getCachedEvents(ListCallback callback, int limit)
{
    if (!_ready)
        return;
    execute("SELECT cacheId, timestamp, eventData FROM cache WHERE status = ? ORDER BY cacheId LIMIT ?",
            {std::int64_t{CACHE_STATUS_CACHED}, std::int64_t{limit < 0 ? -1 : limit}},
            [this, callback](const SqlResult& result) {
                AnalyticEventList events;
                std::vector<std::int64_t> unreadable;
                for (const auto& row : result.rows) {
                    const std::int64_t id = integerOf(row[0]);
                    const std::int64_t timestamp = integerOf(row[1]);
                    Value record;
                    if (const auto* text = std::get_if<std::string>(&row[2])) {
                        try {
                            record = Value::parse(*text);
                        } catch (const platform::runtime::DataError&) {
                        }
                    }
                    // Text that failed to parse leaves the record null, so it is caught here
                    // together with valid JSON that is not an object.
                    if (!record.isMap()) {
                        unreadable.push_back(id);
                        continue;
                    }
                    // Transformers run in list order on the copy in memory; the stored text stays
                    // as it was, so they run again at each read.
                    for (const auto& transformer : _transformers)
                        transformer->performTransform(record);
                    events.push_back(std::make_shared<AnalyticsCachedEvent>(id, timestamp, record));
                }
                if (!unreadable.empty()) {
                    // A row that is no record can never be sent; left in place it would come back forever.
                    Debugger::logError(this, fmt::format("Dropped {} analytics cache rows that hold no JSON object",
                                                         unreadable.size()));
                    remove(unreadable);
                }
                if (!events.empty() && callback)
                    callback(events);
            },
            nullptr);
}

} // namespace tindrel::analytics::tallyra
