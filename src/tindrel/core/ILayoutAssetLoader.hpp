#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tindrel::core {

/// What the layout manager needs of the asset manager: loading a bundle of asset files with
/// one completion, and unloading files again. The asset manager implements it and is installed
/// with LayoutManager::setAssetLoader; until then every bundle counts as already in memory.
class ILayoutAssetLoader {
  public:
    using Completion = std::function<void()>;

    virtual ~ILayoutAssetLoader() = default;

    /// Loads the files and calls `onComplete` once when all of them are loaded. When nothing
    /// is left to load (an empty bundle among them) it calls it at once, inside this call.
    /// There is no error path: a bundle that fails to load never completes. The loader keeps
    /// the completion until it has called it; the completion guards its own target.
    virtual void load(const std::vector<std::string>& paths, Completion onComplete) = 0;
    /// Releases the files (and their textures' memory with `dispose`).
    virtual void unloadAssets(const std::vector<std::string>& paths, bool dispose) = 0;
};

} // namespace tindrel::core
