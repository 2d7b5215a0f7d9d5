#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/runtime/MainThreadQueue.hpp"

struct sqlite3;

namespace platform::runtime {

/// One value bound to a statement or read from a row.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct SqlError {
    int errorID = 0; ///< SQLite's extended result code
    std::string details;
};

struct SqlResult {
    std::vector<std::string> columns;
    std::vector<std::vector<SqlValue>> rows;
    std::int64_t lastInsertRowID = 0;
    std::int64_t rowsAffected = 0;
};

/// A local SQLite database worked on a thread of its own. Opening and statements run there one
/// after another in the order they were issued; their outcomes come back through the given
/// main-thread queue, so callbacks run between ticks. Every value a statement carries is bound
/// as a parameter ("?" in the text), never written into the text.
///
/// The queue must outlive the connection. Destroying the connection finishes the statements
/// already issued (their outcomes are no longer delivered) and closes the file.
class SqlConnection {
public:
    using ResultHandler = std::function<void(const SqlResult&)>;
    using ErrorHandler = std::function<void(const SqlError&)>;

    explicit SqlConnection(MainThreadQueue& completions);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    /// Opens (creating when missing) the database file; onOpen or onError follows.
    void openAsync(std::string path, std::function<void()> onOpen, ErrorHandler onError);
    /// Runs one statement with its parameters; onResult or onError follows. A statement issued
    /// before the file is open waits for the open; after a failed open it fails.
    void execute(std::string sql, std::vector<SqlValue> parameters, ResultHandler onResult, ErrorHandler onError);

private:
    void enqueue(std::function<void()> work);
    void workerLoop();
    /// Posts f to the main thread, dropped when this connection has gone by then.
    void deliver(std::function<void()> f);

    MainThreadQueue& _completions;
    std::shared_ptr<char> _alive = std::make_shared<char>();
    sqlite3* _db = nullptr; // worker thread only
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::thread _worker;
};

} // namespace platform::runtime
