#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/UrlLoader.hpp"

namespace platform::runtime {

/// One file of a bulk loader queue: its address, id, kind and, once fetched, its bytes.
struct BulkItem {
    std::string id;
    std::string url;
    std::string type;
    double weight = 1;
    bool loaded = false;
    bool failed = false;
    /// Why the item failed, when it did.
    std::string errorText;
    std::string content;
};

/// A named queue of files fetched with at most maxConnections at a time. Relative addresses
/// and "file://" addresses are read from disk (relative ones under the content folder) on the
/// main-thread queue, never inside the call that starts them; http and https go through the URL
/// session, pumped by the main loop. Each file reports progress (weighted by its weight) and,
/// when it fails, an error with the failed items so far; completion always follows once every
/// file has an outcome, failed ones included, so a caller is never left waiting.
///
/// A remote file that another queue of the same session is fetching at that moment is not
/// fetched again: both queues get the one reply.
///
/// Queue names are unique while the queue exists. The session must outlive the queue; the queue
/// owns its transfers and ends them when cleared or destroyed. Handlers may clear or destroy it.
class BulkLoader {
public:
    static inline const std::string TYPE_BINARY = "binary";
    static inline const std::string TYPE_IMAGE = "image";
    static inline const std::string TYPE_MOVIECLIP = "movieclip";
    static inline const std::string TYPE_SOUND = "sound";
    static inline const std::string TYPE_TEXT = "text";
    static inline const std::string TYPE_XML = "xml";
    static inline const std::string TYPE_VIDEO = "video";

    static constexpr int LOG_VERBOSE = 0;
    static constexpr int LOG_INFO = 2;
    static constexpr int LOG_ERRORS = 4;
    static constexpr int LOG_SILENT = 10;

    /// Throws Error when the name is taken, the connection limit is below 1 or there is no session.
    explicit BulkLoader(std::string name, int maxConnections = 3, int logLevel = LOG_SILENT,
                        UrlSession* session = UrlSession::current());
    ~BulkLoader();
    BulkLoader(const BulkLoader&) = delete;
    BulkLoader& operator=(const BulkLoader&) = delete;

    /// Registers, for the whole run, the kind that files with this extension are fetched as.
    static void registerFileType(const std::string& extension, const std::string& type);
    /// The kind chosen by extension: registered ones first, then images, sounds, video, xml,
    /// text; "binary" for anything else.
    static std::string typeForUrl(const std::string& url);
    /// Where relative addresses are read from; the working folder unless set.
    static void setContentFolder(std::filesystem::path folder);
    static const std::filesystem::path& contentFolder();
    static bool exists(const std::string& name);

    /// Queues a file; an empty id means the address, an empty type means by extension. Throws
    /// Error when the id is taken in this queue.
    BulkItem& add(const std::string& url, const std::string& id = "", const std::string& type = "", double weight = 1);
    /// Starts fetching; files added afterwards are fetched too.
    void start();
    /// Ends every transfer and forgets every item; no further event follows.
    void clear();

    const std::string& name() const { return _name; }
    int maxConnections() const { return _maxConnections; }
    int logLevel() const { return _logLevel; }
    /// Per-request time-out in milliseconds for the files started afterwards.
    void setTimeoutMillis(long millis) { _timeoutMillis = millis; }
    long timeoutMillis() const { return _timeoutMillis; }

    const std::vector<std::unique_ptr<BulkItem>>& items() const { return _items; }
    const BulkItem* get(const std::string& id) const;
    /// The fetched bytes of an item, or empty when it has none.
    std::string getBinary(const std::string& id) const;
    std::vector<const BulkItem*> failedItems() const;
    /// The weighted fraction of the items that have an outcome, from 0 to 1.
    double weightedPercent() const;
    std::size_t itemsInFlight() const { return _inFlight.size(); }
    bool isRunning() const { return _running; }
    bool isFinished() const;

    std::function<void()> onComplete;
    /// Called when a file has been fetched, before the progress; it may take the content.
    std::function<void(BulkItem& item)> onItemLoaded;
    std::function<void(double fraction)> onProgress;
    std::function<void(const std::vector<const BulkItem*>& failed)> onError;
    std::function<void(const std::vector<const BulkItem*>& failed)> onSecurityError;

private:
    enum class Outcome { Loaded, Failed, SecurityFailed };
    void next();
    void startItem(BulkItem& item);
    void finishItem(BulkItem& item, Outcome outcome, std::string data);
    static bool isRemote(const std::string& url);
    struct SharedFetch;
    static std::map<std::string, std::shared_ptr<SharedFetch>>& sharedFetches();
    static void deliver(const std::string& key, Outcome outcome, const std::string& data);
    void leaveSharedFetches();

    std::string _name;
    int _maxConnections;
    int _logLevel;
    UrlSession* _session; // not owned
    long _timeoutMillis;
    std::vector<std::unique_ptr<BulkItem>> _items;
    std::set<BulkItem*> _inFlight; // transfers and pending file reads
    std::size_t _nextIndex = 0;
    bool _running = false;
    bool _completed = false;
    /// Shared with posted file reads, which check it: the queue may be gone or cleared by then.
    std::shared_ptr<int> _generation = std::make_shared<int>(0);
};

} // namespace platform::runtime
