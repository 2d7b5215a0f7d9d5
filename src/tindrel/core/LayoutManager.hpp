#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "platform/runtime/Callback.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/ILayoutAssetLoader.hpp"

namespace tindrel::data {
class LayoutData;
}
namespace tindrel::ui::screen {
class ScreenBase;
}

namespace tindrel::core {

/// The one place that preloads layouts (each with its sub-layouts and asset files), remembers
/// which are loaded, and builds screens and other display objects from them. A screen whose
/// layout is not loaded yet comes as a proxy screen that loads it and then stands aside.
///
/// One instance, made on first use; dispose() lets the next instance() make a fresh one.
/// The manager keeps the waiting requests with their callbacks (the callbacks guard their own
/// owners) and hands the asset loader completions that reach it only while it exists.
class LayoutManager : public std::enable_shared_from_this<LayoutManager> {
    struct Token {};

  public:
    using Value = platform::runtime::Value;
    using DoneCallback = platform::runtime::Function;
    using ProgressCallback = platform::runtime::Callback<double>;

    explicit LayoutManager(Token) {}

    static LayoutManager& instance();
    /// Installs the asset loader the manager loads bundles through (it outlives dispose());
    /// null restores the default, which finds every bundle already in memory.
    static void setAssetLoader(std::shared_ptr<ILayoutAssetLoader> loader);

    /// Loads the named layouts (texts, or lists of texts), their sub-layouts and their asset
    /// files, then calls `done` once; when nothing needs loading, inside this call. Other
    /// values are skipped with a warning. Throws runtime::Error when `done` is empty, and the
    /// static-data store's error for a layout no loaded layout file defines (every name the
    /// request needs is checked before anything is loaded, so a request never waits forever).
    ///
    /// `progress` (may be empty) replaces the callback of any earlier request. It is called
    /// after each layout of this request is counted as loaded, with the fraction of this
    /// request's layouts loaded so far (0 to 1), and dropped when the request completes.
    void preload(DoneCallback done, ProgressCallback progress, const std::vector<Value>& layouts);
    void preload(DoneCallback done, ProgressCallback progress, std::initializer_list<Value> layouts)
    {
        preload(std::move(done), std::move(progress), std::vector<Value>(layouts));
    }

    bool isLayoutPreloaded(const std::string& name) const { return _loadedLayouts.contains(name); }

    /// The screen built from the layout when it is loaded (null when its root is no screen);
    /// otherwise a proxy screen that preloads it.
    std::shared_ptr<ui::screen::ScreenBase> createScreen(const std::string& name);
    /// The root a new layout builder makes from the stored record (null when the root item
    /// builds nothing). Does not check that the layout is loaded.
    std::shared_ptr<platform::display::DisplayObject> createLayout(const std::string& name);

    /// Unloads a loaded layout: it stops counting as loaded, its sub-layouts are unloaded
    /// unless another loaded layout still lists them or they were preloaded by name, and the
    /// asset files no layout still loaded lists go to the asset loader's unloadAssets (with
    /// `disposeAssets`). With `disposeLayout` the records of the unloaded layouts leave the
    /// static-data store. Nothing for a layout that is not loaded.
    void unloadLayout(const std::string& name, bool disposeAssets, bool disposeLayout);

    /// Drops the callbacks, the loaded names and the waiting requests; the next instance()
    /// is a fresh manager. References to this one are invalid afterwards.
    void dispose();

  private:
    struct Request {
        std::uint64_t id;
        std::vector<std::string> names;
        DoneCallback done;
    };

    void onLayoutPreloaded(const std::string& name);
    void unloadOne(const std::string& name, std::vector<std::string>& unloaded);
    static ILayoutAssetLoader& assetLoader();

    std::vector<Request> _loadingLayouts;
    std::set<std::string> _loadedLayouts;
    // Layouts whose bundle has been asked for and has not completed yet: asked for once only.
    std::set<std::string> _pendingLayouts;
    // Layouts a preload named itself (not only as a sub-layout): kept when a layout using them unloads.
    std::set<std::string> _preloadedByName;
    ProgressCallback _layoutsLoadProgressCallback;
    // The latest request's layouts, for its progress.
    std::vector<std::string> _progressNames;
    int _totalLayouts = 0;
    std::uint64_t _requestSerial = 0;
};

} // namespace tindrel::core
