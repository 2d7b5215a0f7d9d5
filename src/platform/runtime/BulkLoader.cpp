/*
 * Fetches a queue of files under a connection limit and reports each outcome through handlers.
 * Items start in the order they were added: next fills the free slots, startItem posts a disk read
 * or joins or opens a network transfer, and finishItem records the result, calls the handlers and
 * returns to next. Network transfers live in a table shared by all queues, and deliver hands one
 * reply to every queue waiting for it. Handlers may clear or destroy the queue, so pending work
 * holds a weak reference to its generation and stops once that has expired. All of this state is
 * unlocked and belongs to one thread.
 */
#include "platform/runtime/BulkLoader.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <sstream>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "platform/runtime/MainThreadQueue.hpp"

namespace platform::runtime {

namespace {

// The registries are never destroyed: a loader may go during static destruction (a record of
// the static-data store that owns a load still running when the program ends).
std::set<std::string>& names()
{
    static auto* taken = new std::set<std::string>;
    return *taken;
}

std::map<std::string, std::string>& registeredTypes()
{
    static std::map<std::string, std::string> types;
    return types;
}

std::filesystem::path& contentRoot()
{
    static std::filesystem::path root;
    return root;
}

std::string lower(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string extensionOf(const std::string& url)
{
    // The query and fragment go first, since they may hold dots and slashes of their own:
    // a/Pic.PNG?v=1.2 gives png.
    std::string path = url.substr(0, url.find_first_of("?#"));
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so v1.2/readme has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return lower(path.substr(dot + 1));
}

std::filesystem::path localPathOf(const std::string& url)
{
    if (url.rfind("file://", 0) == 0)
        return std::filesystem::path(url.substr(7));
    const std::filesystem::path path(url);
    // An absolute path ignores the content folder. With no folder set, a relative path is resolved
    // by the system against the working folder.
    if (path.is_absolute() || contentRoot().empty())
        return path;
    return contentRoot() / path;
}

} // namespace

/// One remote transfer and the queue items waiting for it, by session and address.
struct BulkLoader::SharedFetch {
    struct Waiter {
        BulkLoader* queue;
        BulkItem* item;
        std::weak_ptr<int> generation; // expired once the queue is cleared or gone
    };
    std::unique_ptr<UrlLoader> loader;
    std::vector<Waiter> waiters;
};

std::map<std::string, std::shared_ptr<BulkLoader::SharedFetch>>& BulkLoader::sharedFetches()
{
    static auto* fetches = new std::map<std::string, std::shared_ptr<SharedFetch>>;
    return *fetches;
}

BulkLoader::BulkLoader(std::string name, int maxConnections, int logLevel, UrlSession* session)
    : _name(std::move(name)), _maxConnections(maxConnections), _logLevel(logLevel), _session(session),
      _timeoutMillis(session ? session->timeoutMillis() : UrlSession::DEFAULT_TIMEOUT_MILLIS)
{
    if (names().contains(_name))
        throw Error("A bulk loader named [" + _name + "] exists already");
    if (_maxConnections < 1)
        throw Error("A bulk loader needs at least one connection");
    // The name is taken only after both checks, because a constructor that throws gets no
    // destructor call to give it back.
    names().insert(_name);
}

BulkLoader::~BulkLoader()
{
    clear();
    names().erase(_name);
}

void BulkLoader::registerFileType(const std::string& extension, const std::string& type)
{
    registeredTypes()[lower(extension)] = type;
}

std::string BulkLoader::typeForUrl(const std::string& url)
{
    const std::string ext = extensionOf(url);
    // Registered kinds are looked up first, so they can override the built-in table as well as
    // extend it.
    if (const auto it = registeredTypes().find(ext); it != registeredTypes().end())
        return it->second;
    static const std::map<std::string, std::string> known{
        {"png", TYPE_IMAGE}, {"jpg", TYPE_IMAGE},  {"jpeg", TYPE_IMAGE}, {"gif", TYPE_IMAGE}, {"mp3", TYPE_SOUND},
        {"ogg", TYPE_SOUND}, {"wav", TYPE_SOUND},  {"mp4", TYPE_VIDEO},  {"flv", TYPE_VIDEO}, {"f4v", TYPE_VIDEO},
        {"swf", TYPE_MOVIECLIP}, {"xml", TYPE_XML}, {"txt", TYPE_TEXT},  {"json", TYPE_TEXT}, {"php", TYPE_TEXT}};
    if (const auto it = known.find(ext); it != known.end())
        return it->second;
    return TYPE_BINARY;
}

void BulkLoader::setContentFolder(std::filesystem::path folder)
{
    contentRoot() = std::move(folder);
}

const std::filesystem::path& BulkLoader::contentFolder()
{
    return contentRoot();
}

bool BulkLoader::exists(const std::string& name)
{
    return names().contains(name);
}

bool BulkLoader::isRemote(const std::string& url)
{
    const auto colon = url.find("://");
    // An address without a scheme is local, and so is file in any letter case; every other scheme
    // counts as remote.
    return colon != std::string::npos && lower(url.substr(0, colon)) != "file";
}

BulkItem& BulkLoader::add(const std::string& url, const std::string& id, const std::string& type, double weight)
{
    // The address stands in for a missing id, so the same address can be queued twice only under
    // different ids.
    const std::string key = id.empty() ? url : id;
    if (get(key))
        throw Error("The bulk loader [" + _name + "] holds an item with the id [" + key + "] already");
    auto item = std::make_unique<BulkItem>();
    item->id = key;
    item->url = url;
    item->type = type.empty() ? typeForUrl(url) : type;
    item->weight = weight > 0 ? weight : 1;
    _items.push_back(std::move(item));
    // Adding reopens a finished queue, so onComplete is called again once the new item has its
    // outcome.
    _completed = false;
    BulkItem& added = *_items.back();
    if (_running)
        next();
    return added;
}

void BulkLoader::start()
{
    if (_running)
        return;
    _running = true;
    // Starting an empty queue reports completion at once, inside this call.
    next();
}

void BulkLoader::clear()
{
    ++*_generation;
    // Replacing the counter object expires every weak reference to the old one. Posted reads and
    // waiters hold raw pointers to the queue and its items, so this must happen before the items
    // are freed.
    _generation = std::make_shared<int>(*_generation);
    leaveSharedFetches();
    _inFlight.clear();
    _items.clear();
    _nextIndex = 0;
    _running = false;
    _completed = false;
}

const BulkItem* BulkLoader::get(const std::string& id) const
{
    for (const auto& item : _items)
        if (item->id == id)
            return item.get();
    return nullptr;
}

std::string BulkLoader::getBinary(const std::string& id) const
{
    const BulkItem* item = get(id);
    return item && item->loaded ? item->content : std::string();
}

std::vector<const BulkItem*> BulkLoader::failedItems() const
{
    std::vector<const BulkItem*> failed;
    for (const auto& item : _items)
        if (item->failed)
            failed.push_back(item.get());
    return failed;
}

double BulkLoader::weightedPercent() const
{
    double total = 0;
    double done = 0;
    for (const auto& item : _items) {
        total += item->weight;
        // Failed items count as done, so the fraction still reaches 1. With weights 1 and 3,
        // finishing the first gives 1 / 4 = 0.25; an empty queue gives 0.
        if (item->loaded || item->failed)
            done += item->weight;
    }
    return total > 0 ? done / total : 0;
}

bool BulkLoader::isFinished() const
{
    return std::ranges::all_of(_items, [](const auto& item) { return item->loaded || item->failed; });
}

void BulkLoader::next()
{
    while (_running && _nextIndex < _items.size() && _inFlight.size() < static_cast<std::size_t>(_maxConnections)) {
        // The index moves on before the item starts, because a read that runs inline comes back
        // into this method through finishItem and must not start the same item again.
        BulkItem& item = *_items[_nextIndex++];
        startItem(item);
    }
    // Completion needs both no item waiting and none in flight. The flag is set before the handler
    // runs, so a nested or later call does not report it twice.
    if (_running && !_completed && _inFlight.empty() && _nextIndex >= _items.size()) {
        _completed = true;
        if (onComplete) {
            auto done = onComplete; // the handler may clear or destroy this queue
            done();
        }
    }
}

void BulkLoader::startItem(BulkItem& item)
{
    BulkItem* target = &item;
    _inFlight.insert(target);
    if (!isRemote(item.url)) {
        // The read may run after the queue is gone, so it tests this reference before touching the
        // captured queue or item.
        std::weak_ptr<int> generation = _generation;
        auto read = [this, target, generation] {
            if (generation.expired())
                return;
            std::string data;
            try {
                data = LocalFile::read(localPathOf(target->url), SizeLimit::ASSET_FILE);
            } catch (const LocalFile::Unreadable& e) {
                finishItem(*target, Outcome::Failed, "The file [" + target->url + "] could not be read: " + e.reason());
                return;
            }
            finishItem(*target, Outcome::Loaded, std::move(data));
        };
        // Without a main-thread queue the read happens inside this call, and so do the handlers it
        // leads to.
        if (MainThreadQueue* queue = MainThreadQueue::current())
            queue->post(std::move(read));
        else
            read();
        return;
    }
    if (!_session)
        throw Error("The bulk loader [" + _name + "] has no URL session");
    // The session's address is part of the key, so queues on different sessions do not share a
    // transfer even for the same file.
    const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(_session)) + " " + item.url;
    auto& fetch = sharedFetches()[key];
    if (fetch) {
        // The joining queue still uses one of its own connection slots, and the transfer keeps the
        // time-out it was started with.
        fetch->waiters.push_back({this, target, _generation});
        return;
    }
    fetch = std::make_shared<SharedFetch>();
    fetch->waiters.push_back({this, target, _generation});
    fetch->loader = std::make_unique<UrlLoader>(*_session);
    UrlLoader& loader = *fetch->loader;
    // The handlers capture the key and not this queue, which may be cleared while other queues
    // still wait for the reply.
    loader.onComplete = [key](const std::string& data) { deliver(key, Outcome::Loaded, data); };
    loader.onIoError = [key](const std::string& text) { deliver(key, Outcome::Failed, text); };
    loader.onSecurityError = [key](const std::string& text) { deliver(key, Outcome::SecurityFailed, text); };
    const long previous = _session->timeoutMillis();
    // The time-out is a setting of the session, so this queue's value is put in place for the load
    // call only and the previous one restored for other users.
    _session->setTimeoutMillis(_timeoutMillis);
    UrlRequest request;
    request.url = item.url;
    loader.load(request);
    _session->setTimeoutMillis(previous);
}

void BulkLoader::deliver(const std::string& key, Outcome outcome, const std::string& data)
{
    const auto it = sharedFetches().find(key);
    if (it == sharedFetches().end())
        return;
    // Kept alive until every waiter is told: its loader is the caller of this handler.
    const std::shared_ptr<SharedFetch> fetch = it->second;
    // Removed before anyone is told. A handler that queues the same address then opens a new
    // transfer, and a queue cleared by a handler cannot change the list being walked.
    sharedFetches().erase(it);
    for (const SharedFetch::Waiter& waiter : fetch->waiters) {
        // An earlier waiter's handler may have cleared or destroyed this queue.
        if (!waiter.generation.expired())
            waiter.queue->finishItem(*waiter.item, outcome, data);
    }
}

void BulkLoader::leaveSharedFetches()
{
    auto& fetches = sharedFetches();
    for (auto it = fetches.begin(); it != fetches.end();) {
        // Only this queue's entries are dropped; a transfer that others wait for carries on.
        std::erase_if(it->second->waiters, [this](const SharedFetch::Waiter& w) { return w.queue == this; });
        if (it->second->waiters.empty())
            it = fetches.erase(it); // closes the transfer
        else
            ++it;
    }
}

void BulkLoader::finishItem(BulkItem& item, Outcome outcome, std::string data)
{
    // The slot is freed and the outcome stored before the handlers run, so the progress and
    // failure list they receive include this item.
    _inFlight.erase(&item);
    if (outcome == Outcome::Loaded) {
        item.loaded = true;
        item.content = std::move(data);
    } else {
        item.failed = true;
        item.errorText = std::move(data);
    }
    // Tested after each handler, since clearing or destroying the queue frees the item and
    // possibly this object. The handlers are copied before the call so that they survive it too.
    const std::weak_ptr<int> alive = _generation;
    if (outcome == Outcome::Loaded && onItemLoaded) {
        auto loaded = onItemLoaded;
        loaded(item);
        if (alive.expired())
            return;
    }
    if (onProgress) {
        auto progress = onProgress;
        progress(weightedPercent());
        if (alive.expired())
            return;
    }
    if (outcome != Outcome::Loaded) {
        // A security failure goes to onError when no handler of its own is set. Each failure
        // passes the whole list so far, so a second one reports both items.
        auto handler = outcome == Outcome::SecurityFailed && onSecurityError ? onSecurityError : onError;
        if (handler) {
            handler(failedItems());
            if (alive.expired())
                return;
        }
    }
    next();
}

} // namespace platform::runtime
