#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/TimerQueue.hpp"
#include "platform/runtime/UrlLoader.hpp"
#include "tindrel/core/CacheItem.hpp"

namespace tindrel::remote {

/// The check of the remote "versions.json" against the application's own version. It starts
/// the request when made and calls back once, on the first of the reply, an I/O error or the
/// 2000 ms time-out; a later reply is ignored. Until a valid reply has come, and for good when
/// none does, the answers are those of defaults that mean no update and packaged data current.
/// The session and timer queue must outlive it; it ends its request and time-out when destroyed.
class VersionManager {
public:
    static inline const std::string VERSIONS_FILENAME = "versions.json";
    static constexpr std::int64_t TIMEOUT_DURATION = 2000;

    /// The members of a versions file.
    struct VersionData {
        std::string clientCurrentVersion;
        std::string clientMinVersion = "0.0.0";
        std::string dataMinVersion;
        std::string dataRevision = "r0";
        std::optional<std::vector<std::string>> files;
    };

    VersionManager(std::string base, std::function<void()> callback, std::string clientVersion,
                   platform::runtime::UrlSession& session, platform::runtime::TimerQueue& timers);
    /// With the running application's session and timers and the engine's client version.
    VersionManager(std::string base, std::function<void()> callback);
    /// A check that has its answer already and asks nothing: finished from the start, with no
    /// callback, answering from `answer` for the client version given.
    VersionManager(VersionData answer, std::string clientVersion);
    ~VersionManager();
    VersionManager(const VersionManager&) = delete;
    VersionManager& operator=(const VersionManager&) = delete;

    const std::string& versionUrl() const { return _versionUrl; }
    bool hasUpdateAvailable() const;
    bool hasToUpdate() const;
    bool isBaseDataUpToDate() const;
    /// The data files to refresh, in the order of "files", each versioned with getDataRevision().
    std::vector<core::CacheItem> getCacheItemInfos() const;
    /// "client" . "currentVersion" followed by "data" . "revision".
    std::string getDataRevision() const;
    bool finished() const { return _finished; }
    /// Whether the answers are the store's: a valid reply came before the time-out (or the check
    /// was given its answer). Without one the defaults say nothing about the store's files, so the
    /// cache is to be left as it is.
    bool answered() const { return _answered; }
    const VersionData& versionData() const { return _versionData; }

    /// -1 when a is older than b, 0 when they count as equal, 1 when a is newer; only as many
    /// "."-separated parts as a has are compared.
    static int compareClientVersions(const std::string& a, const std::string& b);
    /// The version data of a reply; none unless it holds every member but "files" with its type.
    static std::optional<VersionData> parseVersionFile(const std::string& text);

private:
    void start();
    void onInitialized();

    std::function<void()> _onInitializedCallback;
    std::unique_ptr<platform::runtime::UrlLoader> _versionLoader;
    std::string _versionUrl;
    std::string _clientVersion;
    platform::runtime::TimerQueue* _timers; // not owned
    platform::runtime::TimerQueue::TimerId timeout = 0;
    VersionData _versionData;
    bool _finished = false;
    bool _answered = false;
};

} // namespace tindrel::remote
