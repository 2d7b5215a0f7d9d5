/*
 * Runs SQLite work on one worker thread and hands the outcomes to the main-thread queue. openAsync
 * and execute wrap their work in a job, enqueue appends it under the mutex and wakes the worker,
 * and workerLoop runs the jobs one at a time in order of issue. The database handle is touched on
 * the worker alone, so it needs no lock. Outcomes go through deliver, which drops them once the
 * connection is gone. A statement issued before openAsync fails as not open.
 */
#include "platform/runtime/SqlConnection.hpp"

#include <sqlite3.h>

namespace platform::runtime {

// _worker is declared last in the class, so the mutex, the job list and the flags exist before
// workerLoop starts using them.
SqlConnection::SqlConnection(MainThreadQueue& completions)
    : _completions(completions), _worker([this] { workerLoop(); })
{
}

SqlConnection::~SqlConnection()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    // Joining waits until the worker has emptied _jobs. _alive goes only afterwards, because
    // deliver still reads it on the worker until then.
    _worker.join();
    _alive.reset();
}

void SqlConnection::enqueue(std::function<void()> work)
{
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(work));
    }
    _wake.notify_all();
}

void SqlConnection::workerLoop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            // The predicate catches a notification sent before the wait began as well as a
            // spurious wake-up.
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty())
                break; // stopping with nothing left to do
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // The mutex is released by now, so enqueue does not wait for a running statement.
        job();
    }
    if (_db) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

void SqlConnection::deliver(std::function<void()> f)
{
    // The posted function holds a weak copy instead of this, so it can tell that the connection is
    // gone without touching it.
    std::weak_ptr<char> alive = _alive;
    _completions.post([alive, f = std::move(f)] {
        if (alive.lock())
            f();
    });
}

void SqlConnection::openAsync(std::string path, std::function<void()> onOpen, ErrorHandler onError)
{
    enqueue([this, path = std::move(path), onOpen = std::move(onOpen), onError = std::move(onError)] {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed; the text is copied into error before that close.
            SqlError error{rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
            if (db)
                sqlite3_close_v2(db);
            deliver([onError, error] {
                if (onError)
                    onError(error);
            });
            return;
        }
        sqlite3_extended_result_codes(db, 1);
        // A statement that meets another connection's lock retries for up to 2000 ms before it
        // fails as busy.
        sqlite3_busy_timeout(db, 2000);
        _db = db;
        deliver([onOpen] {
            if (onOpen)
                onOpen();
        });
    });
}

namespace {

int bindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& parameters)
{
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // SQLite numbers parameters from 1, so parameters[0] goes to index 1.
        const int index = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        const SqlValue& v = parameters[i];
        if (std::holds_alternative<std::nullptr_t>(v))
            rc = sqlite3_bind_null(stmt, index);
        else if (const auto* n = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(stmt, index, *n);
        else if (const auto* d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(stmt, index, *d);
        else {
            const auto& s = std::get<std::string>(v);
            // The explicit size keeps zero bytes inside the text, and SQLITE_TRANSIENT makes
            // SQLite take its own copy.
            rc = sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

SqlValue columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, column);
    case SQLITE_NULL: return nullptr;
    default: {
        // Blobs land here too and are read as text. The text is fetched before the size, since the
        // fetch may convert the value and the size must be that of the converted form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        return std::string(text ? text : "", static_cast<std::size_t>(size));
    }
    }
}

} // namespace

void SqlConnection::execute(std::string sql, std::vector<SqlValue> parameters, ResultHandler onResult,
                            ErrorHandler onError)
{
    enqueue([this, sql = std::move(sql), parameters = std::move(parameters), onResult = std::move(onResult),
             onError = std::move(onError)] {
        auto fail = [&](int code, std::string details) {
            deliver([onError, error = SqlError{code, std::move(details)}] {
                if (onError)
                    onError(error);
            });
        };
        if (!_db) {
            fail(SQLITE_MISUSE, "The database is not open");
            return;
        }
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
        if (rc != SQLITE_OK) {
            // The code and message are read before sqlite3_finalize, which can change the
            // connection's last error.
            fail(sqlite3_extended_errcode(_db), sqlite3_errmsg(_db));
            sqlite3_finalize(stmt);
            return;
        }
        rc = bindAll(stmt, parameters);
        if (rc != SQLITE_OK) {
            fail(sqlite3_extended_errcode(_db), sqlite3_errmsg(_db));
            sqlite3_finalize(stmt);
            return;
        }
        SqlResult result;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c)
            result.columns.emplace_back(sqlite3_column_name(stmt, c));
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<SqlValue> row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c)
                row.push_back(columnValue(stmt, c));
            result.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            fail(sqlite3_extended_errcode(_db), sqlite3_errmsg(_db));
            sqlite3_finalize(stmt);
            return;
        }
        sqlite3_finalize(stmt);
        // Both figures belong to the connection, not to the statement; they are right here because
        // no other job can run in between.
        result.lastInsertRowID = sqlite3_last_insert_rowid(_db);
        result.rowsAffected = sqlite3_changes64(_db);
        deliver([onResult, result = std::move(result)] {
            if (onResult)
                onResult(result);
        });
    });
}

} // namespace platform::runtime
