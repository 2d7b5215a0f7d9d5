/*
 * Runs one bundle's load through a bulk loader queue of its own. start() sorts the entries into
 * those that are done, those another loader fetches and those it queues itself. The queue's
 * completion and the manager's word about awaited entries lead to a check of the loaded flags, and
 * once all are set the completion is announced. The content getters read the fetched bytes from
 * the queue by asset name, so they have to be used before dispose() clears it.
 */
#include "tindrel/core/AssetLoader.hpp"

#include <algorithm>

#include "platform/display/PngCodec.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"

namespace tindrel::core {

using platform::runtime::BulkLoader;

namespace {

int queueLogLevel()
{
    const TindrelProperties* properties = Engine::properties();
    if (!properties || !properties->debugMode)
        return BulkLoader::LOG_SILENT;
    return properties->debugVerbosity == 2 ? BulkLoader::LOG_INFO : BulkLoader::LOG_ERRORS;
}

std::string uniqueQueueName()
{
    // A number whose name is already taken is skipped: if AssetLoader1 exists, AssetLoader2 is
    // tried next.
    static unsigned counter = 0;
    std::string name;
    do
        name = "AssetLoader" + std::to_string(++counter);
    while (BulkLoader::exists(name));
    return name;
}

} // namespace

AssetLoader::AssetLoader(const void* caller, AssetBundle assets, Callback onLoaded, ProgressCallback onProgress,
                         ErrorCallback onError, int maxConnections)
    : _caller(caller), _assets(std::move(assets)), _onLoaded(std::move(onLoaded)), _onProgress(std::move(onProgress)),
      _onError(std::move(onError)),
      _loader(std::make_unique<BulkLoader>(uniqueQueueName(), std::max(1, maxConnections), queueLogLevel()))
{
}

AssetLoader::~AssetLoader() = default;

void AssetLoader::queue(Asset& asset)
{
    // One bundle may name a file twice: it is fetched once.
    if (!_loader->get(asset.name()))
        _loader->add(asset.path(), asset.name(), asset.type().value_or(""));
}

void AssetLoader::listen()
{
    _loader->onComplete = [this] { onQueueComplete(); };
    _loader->onProgress = [this](double fraction) {
        if (_onProgress)
            _onProgress(fraction);
    };
    auto reportFailures = [this](const std::vector<const platform::runtime::BulkItem*>& failed) {
        if (_onError)
            _onError(failed);
    };
    _loader->onError = reportFailures;
    _loader->onSecurityError = reportFailures;
}

void AssetLoader::reportFailures(const std::vector<std::string>& unreadable)
{
    if (!_onError)
        return;
    // To the queue a file that arrived but could not be read is no failure, so its item is added
    // here unless already listed.
    auto failed = _loader->failedItems();
    for (const auto& name : unreadable)
        if (const auto* item = _loader->get(name); item && std::ranges::find(failed, item) == failed.end())
            failed.push_back(item);
    _onError(failed);
}

bool AssetLoader::hasFailed(const std::string& name) const
{
    const auto* item = _loader->get(name);
    const auto failed = _loader->failedItems();
    return item && std::ranges::find(failed, item) != failed.end();
}

void AssetLoader::start()
{
    // Counts the entries another loader still has to deliver. With nothing queued and one of these
    // open, completion comes later through onAlreadyLoadingAssetLoaded().
    std::size_t awaited = 0;
    for (const auto& asset : _assets) {
        // A nameless entry has no key for the queue, so it counts as loaded at once.
        if (asset->name().empty())
            asset->isLoaded = true;
        else if (asset->path().empty())
            continue; // nothing to fetch from: loaded by the manager's check
        else if (asset->isBeingLoadedElsewhere()) {
            if (!asset->isLoaded)
                ++awaited;
        } else
            queue(*asset);
    }
    if (!_loader->items().empty()) {
        listen();
        _loader->start();
    } else if (awaited == 0) {
        announce();
    }
}

void AssetLoader::takeOver(Asset& asset)
{
    // From here the entry counts as this loader's own, so onQueueComplete() will mark it loaded.
    asset.currentAssetLoader = nullptr;
    if (_disposed || asset.isLoaded)
        return;
    queue(asset);
    // A loader that only awaited others has not set its queue's handlers yet.
    if (!_loader->onComplete)
        listen();
    _loader->start();
}

bool AssetLoader::isLoaded() const
{
    return std::ranges::all_of(_assets, [](const auto& asset) { return asset->isLoaded; });
}

bool AssetLoader::doesOwnAsset(const std::string& name) const
{
    return std::ranges::any_of(_assets,
                               [&](const auto& asset) { return asset->name() == name && !asset->isBeingLoadedElsewhere(); });
}

bool AssetLoader::isAssetLoaded(const std::string& name) const
{
    for (const auto& asset : _assets)
        if (asset->name() == name)
            return asset->isLoaded;
    return false;
}

void AssetLoader::onQueueComplete()
{
    // Marked without asking whether the fetch succeeded; hasFailed() keeps that apart.
    for (const auto& asset : _assets)
        if (!asset->isLoaded && !asset->isBeingLoadedElsewhere())
            asset->isLoaded = true;
    if (isLoaded())
        announce();
}

void AssetLoader::onAlreadyLoadingAssetLoaded()
{
    if (isLoaded())
        announce();
}

void AssetLoader::announce()
{
    // Both completion paths can find everything loaded; only the first gets through.
    if (_announced || _disposed)
        return;
    _announced = true;
    if (onComplete) {
        auto handler = onComplete; // the handler disposes this loader
        handler(*this);
    }
}

void AssetLoader::doCallback()
{
    // Called through a copy, because the callback may lead to dispose(), which empties _onLoaded.
    if (_onLoaded) {
        auto callback = _onLoaded;
        callback();
    }
}

void AssetLoader::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    // The handlers go before clear(), so that clearing the queue cannot call back into this
    // loader.
    _loader->onComplete = nullptr;
    _loader->onProgress = nullptr;
    _loader->onError = nullptr;
    _loader->onSecurityError = nullptr;
    _loader->clear();
    _assets.clear();
    _onLoaded = nullptr;
    _onProgress = nullptr;
    _onError = nullptr;
    onComplete = nullptr;
}

std::string AssetLoader::getContentAsByteArray(const std::string& name) const
{
    return _loader->getBinary(name);
}

std::shared_ptr<XmlContent> AssetLoader::getContentAsXML(const std::string& name) const
{
    return std::make_shared<XmlContent>(getContentAsByteArray(name));
}

std::optional<platform::display::BitmapData> AssetLoader::getContentAsBitmap(const std::string& name) const
{
    const std::string bytes = getContentAsByteArray(name);
    // Missing bytes and undecodable bytes both give no picture.
    if (bytes.empty())
        return std::nullopt;
    try {
        return platform::display::PngCodec::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    } catch (const platform::runtime::DataError&) {
        return std::nullopt;
    }
}

} // namespace tindrel::core
