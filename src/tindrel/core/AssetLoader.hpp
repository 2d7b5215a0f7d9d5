#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/BulkLoader.hpp"
#include "tindrel/core/AssetBundle.hpp"
#include "tindrel/core/IAssetContainer.hpp"

namespace tindrel::core {

/// One load of the asset manager: the caller, the bundle, the callbacks and a bulk loader queue
/// of its own that fetches the entries nobody else fetches. It completes once its queue has
/// completed and every entry it awaits from another loader was reported; the manager then
/// converts, calls back and disposes it. Made and owned by the asset manager only; the caller
/// is an identity, never dereferenced.
class AssetLoader : public IAssetContainer {
public:
    using Callback = std::function<void()>;
    using ProgressCallback = std::function<void(double fraction)>;
    using ErrorCallback = std::function<void(const std::vector<const platform::runtime::BulkItem*>& failed)>;

    AssetLoader(const void* caller, AssetBundle assets, Callback onLoaded, ProgressCallback onProgress,
                ErrorCallback onError, int maxConnections);
    ~AssetLoader() override;
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    /// Queues the entries and starts the queue; announces completion at once when there is
    /// nothing to fetch or await. The manager sets onComplete first.
    void start();

    const void* caller() const { return _caller; }
    const AssetBundle& assetsToLoad() const { return _assets; }
    bool isLoaded() const;
    bool isDisposed() const { return _disposed; }
    /// Whether the loader holds an entry of that name that it does not await from elsewhere.
    bool doesOwnAsset(const std::string& name) const;
    /// The loaded flag of its first entry of that name; false when it has none.
    bool isAssetLoaded(const std::string& name) const;
    /// Announces completion when every entry is now loaded.
    void onAlreadyLoadingAssetLoaded();
    /// Fetches an entry itself that it awaited from a loader that was dropped.
    void takeOver(Asset& asset);
    void doCallback();
    /// Hands the completion callback over; the loader then has none.
    Callback releaseCallback() { return std::exchange(_onLoaded, nullptr); }
    /// Tells the caller's failure callback of files this loader fetched that could not be
    /// read, with every item that failed so far.
    void reportFailures(const std::vector<std::string>& unreadable);
    /// Whether the file of that name could not be fetched.
    bool hasFailed(const std::string& name) const;
    /// Stops listening, clears the queue and drops the bundle and callbacks; no announcement follows.
    void dispose();

    std::string getContentAsByteArray(const std::string& name) const override;
    std::shared_ptr<XmlContent> getContentAsXML(const std::string& name) const override;
    std::optional<platform::display::BitmapData> getContentAsBitmap(const std::string& name) const override;

    /// Set by the manager: the loader has everything. Announced once.
    std::function<void(AssetLoader&)> onComplete;

private:
    void queue(Asset& asset);
    void listen();
    void onQueueComplete();
    void announce();

    const void* _caller;
    AssetBundle _assets;
    Callback _onLoaded;
    ProgressCallback _onProgress;
    ErrorCallback _onError;
    std::unique_ptr<platform::runtime::BulkLoader> _loader;
    bool _announced = false;
    bool _disposed = false;
};

} // namespace tindrel::core
