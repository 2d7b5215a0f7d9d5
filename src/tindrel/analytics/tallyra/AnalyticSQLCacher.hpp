#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/SqlConnection.hpp"
#include "tindrel/analytics/IAnalyticCacher.hpp"

namespace tindrel::data::transforms {
class DataTransformer;
}

namespace tindrel::analytics::tallyra {

/// The offline cache of analytics events: one row per event in the table "cache" of a SQLite
/// file in the application storage folder, with its caching time, its status (0 waiting, 1
/// being sent) and its record as JSON text. The file opens on the database's own thread, so
/// the first frame never waits; until the table exists (or for good, when opening fails) the
/// cache takes nothing and hands each event straight back. When it opens, rows left "being
/// sent" by an earlier run are put back to waiting. It keeps at most eventsToKeep rows,
/// dropping the oldest (and logging the drop); below 1 it keeps every row. Records read back
/// pass through the transformers, which the cache shares with its maker. Every value reaches
/// SQLite as a bound parameter.
class AnalyticSQLCacher : public IAnalyticCacher {
public:
    static constexpr int CACHE_STATUS_CACHED = 0;
    static constexpr int CACHE_STATUS_SENDING = 1;
    static inline const std::string DEFAULT_FILE_NAME = "AnaCahce.db";

    /// An empty storage folder means the running application's.
    explicit AnalyticSQLCacher(std::vector<std::shared_ptr<data::transforms::DataTransformer>> transformers = {},
                               int eventsToKeep = 200, std::string fileName = DEFAULT_FILE_NAME,
                               std::string storageDirectory = "");
    ~AnalyticSQLCacher() override;

    void cacheEvent(const std::shared_ptr<IAnalyticEvent>& event, EventCallback done) override;
    void removeEvent(const std::shared_ptr<IAnalyticEvent>& event) override;
    void flagAsSending(const std::shared_ptr<IAnalyticEvent>& event) override;
    void flagAsCached(const std::shared_ptr<IAnalyticEvent>& event) override;
    void cacheBatchEvents(const AnalyticEventList& events, ListCallback done) override;
    void removeBatchEvents(const AnalyticEventList& events) override;
    void flagBatchAsSending(const AnalyticEventList& events) override;
    void flagBatchAsCached(const AnalyticEventList& events) override;
    void getCachedEvents(ListCallback callback, int limit = -1) override;

    /// Abandons the cache for the rest of the run: it takes nothing more and no outcome of its
    /// statements is heard. The file stays open.
    void dispose();

    /// Calls f once every statement issued so far has completed (between ticks, like the rest).
    void afterPendingStatements(std::function<void()> f);

    bool ready() const { return _ready; }
    bool abandoned() const { return _abandoned; }
    int eventsToKeep() const { return _eventsToKeep; }
    const std::string& path() const { return _path; }

private:
    using ResultHandler = std::function<void(const platform::runtime::SqlResult&)>;
    using ErrorHandler = std::function<void(const platform::runtime::SqlError&)>;

    void open();
    void onTableReady();
    /// Runs a statement; its outcome is dropped once the cache is disposed.
    void execute(std::string sql, std::vector<platform::runtime::SqlValue> parameters, ResultHandler onResult,
                 ErrorHandler onError);
    void logFailure(const platform::runtime::SqlError& error);
    void trim();
    void setStatus(const std::vector<std::int64_t>& ids, int status);
    void remove(const std::vector<std::int64_t>& ids);
    static std::vector<std::int64_t> idsOf(const AnalyticEventList& events);

    std::vector<std::shared_ptr<data::transforms::DataTransformer>> _transformers;
    int _eventsToKeep;
    std::string _path;
    std::unique_ptr<platform::runtime::SqlConnection> _connection;
    std::shared_ptr<char> _listening = std::make_shared<char>();
    bool _ready = false;
    bool _abandoned = false;
};

} // namespace tindrel::analytics::tallyra
