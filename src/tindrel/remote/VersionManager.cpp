/*
 * Loads the versions file once and answers version questions from what it held. The constructor
 * fills in defaults and starts the load; reply, load error and time-out then race into
 * onInitialized, where _finished lets the first through and shuts out the others. A reply that
 * parses replaces _versionData before that point, so the callback already sees the new answers.
 * The update questions rest on compareClientVersions, with the application's own version as the
 * first operand.
 */
#include "tindrel/remote/VersionManager.hpp"

#include <charconv>

#include "platform/runtime/Application.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"

namespace tindrel::remote {

using platform::runtime::Value;

namespace {

// An empty text gives one empty part and "1..2" gives "1", "" and "2", so the result has at least
// one part.
std::vector<std::string> splitDots(const std::string& version)
{
    std::vector<std::string> parts(1);
    for (const char c : version) {
        if (c == '.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// A part counts only when the whole of it is a number in range: "12" gives 12, while "3b", an
// empty part and an overflowing one give 0.
long long wholeNumber(const std::string& part)
{
    long long value = 0;
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, value);
    return ec == std::errc() && ptr == end ? value : 0;
}

platform::runtime::Application& runningApplication()
{
    auto* app = platform::runtime::Application::current();
    if (!app)
        throw platform::runtime::Error("The version check needs a running application");
    return *app;
}

std::string ownClientVersion()
{
    return Engine::platformProperties() ? Engine::platformProperties()->clientVersion : std::string();
}

} // namespace

// The defaults make the application its own current version: the comparison gives 0, the revision
// stays "r0" and no files are listed. They are set before start() so that the outcome of the load
// finds them in place.
VersionManager::VersionManager(std::string base, std::function<void()> callback, std::string clientVersion,
                               platform::runtime::UrlSession& session, platform::runtime::TimerQueue& timers)
    : _onInitializedCallback(std::move(callback)), _versionLoader(std::make_unique<platform::runtime::UrlLoader>(session)),
      _versionUrl(std::move(base)), _clientVersion(std::move(clientVersion)), _timers(&timers)
{
    _versionData.clientCurrentVersion = _clientVersion;
    _versionData.dataMinVersion = _clientVersion;
    start();
}

VersionManager::VersionManager(std::string base, std::function<void()> callback)
    : VersionManager(std::move(base), std::move(callback), ownClientVersion(), runningApplication().urlSession(),
                     runningApplication().timers())
{
}

// Nothing is loaded here, so there is neither a loader nor a timer queue; the destructor tests
// _timers for that reason.
VersionManager::VersionManager(VersionData answer, std::string clientVersion)
    : _clientVersion(std::move(clientVersion)), _timers(nullptr), _versionData(std::move(answer)), _finished(true),
      _answered(true)
{
}

// The time-out captures this, so one that is still pending has to be cleared; an id of 0 means
// none is.
VersionManager::~VersionManager()
{
    if (timeout && _timers)
        _timers->clear(timeout);
}

void VersionManager::start()
{
    _versionLoader->onComplete = [this](const std::string& data) {
        // An invalid reply still ends the check, but leaves the defaults and _answered as they
        // were.
        if (auto parsed = parseVersionFile(data)) {
            _versionData = std::move(*parsed);
            _answered = true;
        }
        onInitialized();
    };
    _versionLoader->onIoError = [this](const std::string&) { onInitialized(); };
    _versionLoader->onSecurityError = [this](const std::string&) { onInitialized(); };
    // Registered before load() so that onInitialized has an id to clear, however early the outcome
    // comes.
    timeout = _timers->setTimeout(TIMEOUT_DURATION,
                                  platform::runtime::Function::keyed(this, "versionTimeout", [this] { onInitialized(); }));
    platform::runtime::UrlRequest request;
    request.url = _versionUrl + VERSIONS_FILENAME;
    _versionLoader->load(request);
}

void VersionManager::onInitialized()
{
    if (_finished)
        return;
    // Set before the clean-up and the callback, so that a second outcome arriving during either
    // returns at once.
    _finished = true;
    _timers->clear(timeout);
    timeout = 0;
    // The handlers go before close(), so that closing cannot report back into this object.
    _versionLoader->onComplete = nullptr;
    _versionLoader->onIoError = nullptr;
    _versionLoader->onSecurityError = nullptr;
    _versionLoader->close();
    if (auto callback = _onInitializedCallback) // the callback may destroy this check
        callback();
}

std::optional<VersionManager::VersionData> VersionManager::parseVersionFile(const std::string& text)
{
    Value root;
    try {
        root = Value::parse(text, platform::runtime::SizeLimit::SERVER_REPLY);
    } catch (const platform::runtime::Error&) {
        return std::nullopt;
    }
    const Value client = root.get("client");
    const Value data = root.get("data");
    const auto isText = [](const Value& v) { return v.isString(); };
    if (!isText(client.get("currentVersion")) || !isText(client.get("minVersion")) ||
        !isText(data.get("minVersion")) || !isText(data.get("revision")))
        return std::nullopt;
    VersionData parsed;
    parsed.clientCurrentVersion = client.get("currentVersion").asString();
    parsed.clientMinVersion = client.get("minVersion").asString();
    parsed.dataMinVersion = data.get("minVersion").asString();
    parsed.dataRevision = data.get("revision").asString();
    // The list may be absent, but one that is present and holds anything except texts refuses the
    // whole reply, not just the list.
    if (data.has("files")) {
        const Value files = data.get("files");
        if (!files.isList())
            return std::nullopt;
        std::vector<std::string> paths;
        for (const Value& file : files.asList()) {
            if (!file.isString())
                return std::nullopt;
            paths.push_back(file.asString());
        }
        parsed.files = std::move(paths);
    }
    return parsed;
}

// Parts compare as numbers from the left and the first difference decides: "1.10.0" against
// "1.9.3" gives 1 because 10 > 9, where comparing the texts would give the opposite. Parts that b
// lacks count as 0, so "1.2.1" against "1.2" gives 1.
int VersionManager::compareClientVersions(const std::string& a, const std::string& b)
{
    if (a == b)
        return 0;
    const auto partsA = splitDots(a);
    const auto partsB = splitDots(b);
    for (std::size_t i = 0; i < partsA.size(); ++i) {
        const long long valueA = wholeNumber(partsA[i]);
        const long long valueB = i < partsB.size() ? wholeNumber(partsB[i]) : 0;
        if (valueA != valueB)
            return valueA < valueB ? -1 : 1;
    }
    return 0;
}

bool VersionManager::hasUpdateAvailable() const
{
    return compareClientVersions(_clientVersion, _versionData.clientCurrentVersion) == -1;
}

bool VersionManager::hasToUpdate() const
{
    return compareClientVersions(_clientVersion, _versionData.clientMinVersion) == -1;
}

// An application newer than the published version counts its packaged data as current and an older
// one does not; at equal versions the revision decides, and only "r0" stands for the packaged
// data.
bool VersionManager::isBaseDataUpToDate() const
{
    const int result = compareClientVersions(_clientVersion, _versionData.clientCurrentVersion);
    if (result == 0)
        return _versionData.dataRevision == "r0";
    return result > 0;
}

std::vector<core::CacheItem> VersionManager::getCacheItemInfos() const
{
    std::vector<core::CacheItem> items;
    if (compareClientVersions(_clientVersion, _versionData.dataMinVersion) == -1 || !_versionData.files)
        return items;
    const std::string revision = getDataRevision();
    for (const std::string& path : *_versionData.files)
        items.emplace_back(path, _versionUrl, 0, revision);
    return items;
}

std::string VersionManager::getDataRevision() const
{
    // "1.4.0" and "r3" give "1.4.0r3", so a new client version changes the revision even when the
    // data's own part stays the same.
    return _versionData.clientCurrentVersion + _versionData.dataRevision;
}

} // namespace tindrel::remote
