/*
 * Tracks which layouts are loaded and runs preload requests against an asset loader. A request is
 * widened to its layouts and their sub-layouts, checked against the static-data store, then handed
 * to the loader name by name; each completion returns through onLayoutPreloaded, which moves the
 * name from pending to loaded, reports progress and finishes the requests whose names are all
 * loaded. Unloading drops the names first and then releases just the asset paths that no remaining
 * layout lists. Callbacks can re-enter the manager, so its state is updated before they are
 * called.
 */
#include "tindrel/core/LayoutManager.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/layout/Layout.hpp"
#include "tindrel/ui/screen/ProxyScreen.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::core {

using data::LayoutData;
using data::StaticDataClass;
using data::StaticDataManager;
using platform::runtime::Error;
using utils::Debugger;

namespace {

/// Every bundle is already in memory: completes at once and unloads nothing.
class InMemoryAssetLoader : public ILayoutAssetLoader {
  public:
    // Runs the completion before returning, so with this loader a layout is already marked loaded
    // when the load() call in preload comes back.
    void load(const std::vector<std::string>&, Completion onComplete) override
    {
        if (onComplete)
            onComplete();
    }
    void unloadAssets(const std::vector<std::string>&, bool) override {}
};

std::shared_ptr<LayoutManager> s_instance;
std::shared_ptr<ILayoutAssetLoader> s_assetLoader;

/// The class name of a value as the warning for a skipped preload argument writes it.
std::string qualifiedTypeName(const platform::runtime::Value& value)
{
    using Type = platform::runtime::Value::Type;
    switch (value.type()) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "Boolean";
    case Type::Int:
        return "int";
    case Type::Number:
        return "Number";
    case Type::String:
        return "String";
    case Type::List:
        return "Array";
    case Type::Map:
        return "Object";
    case Type::Object:
        return value.asObjectRef()->qualifiedClassName();
    }
    return "Object";
}

void addOnce(std::vector<std::string>& list, const std::string& name)
{
    if (std::ranges::find(list, name) == list.end())
        list.push_back(name);
}

bool isStored(const std::string& name)
{
    return StaticDataManager::instance().hasStaticData<LayoutData>(name);
}

} // namespace

LayoutManager& LayoutManager::instance()
{
    // Held by a shared_ptr because preload takes a weak_ptr, and dispose a shared_ptr, from the
    // manager itself.
    if (!s_instance)
        s_instance = std::make_shared<LayoutManager>(Token{});
    return *s_instance;
}

void LayoutManager::setAssetLoader(std::shared_ptr<ILayoutAssetLoader> loader)
{
    s_assetLoader = std::move(loader);
}

ILayoutAssetLoader& LayoutManager::assetLoader()
{
    // Resolved on every call, so a loader installed midway through a preload serves the bundles
    // asked for after it.
    static InMemoryAssetLoader inMemory;
    return s_assetLoader ? *s_assetLoader : inMemory;
}

void LayoutManager::preload(DoneCallback done, ProgressCallback progress, const std::vector<Value>& layouts)
{
    if (!done)
        throw Error("layoutsPreLoadedCallback must not be null.");
    _layoutsLoadProgressCallback = std::move(progress);

    std::vector<std::string> names;
    const auto skip = [this](const Value& v) {
        Debugger::logWarning(this, "Ignoring unsupported layout type: " + qualifiedTypeName(v));
    };
    for (const Value& layout : layouts) {
        if (layout.isString()) {
            names.push_back(layout.asString());
        } else if (layout.isList()) {
            // Lists are read one level deep: a list holding the text b and another list yields b,
            // and the inner list is skipped with a warning that names Array.
            for (const Value& member : layout.asList()) {
                if (member.isString())
                    names.push_back(member.asString());
                else
                    skip(member);
            }
        } else {
            skip(layout);
        }
    }

    // Each name with its sub-layouts; every record is looked up before anything is loaded, so a
    // missing one fails the whole request here instead of leaving it waiting for ever.
    std::vector<std::string> requestList;
    // Sub-layouts follow the layout that lists them, without duplicates: for names A and B that
    // both list H, requestList becomes A, H, B.
    for (const auto& name : names) {
        addOnce(requestList, name);
        for (const auto& sub : LayoutData::getLayoutData(name)->getSubLayouts())
            addOnce(requestList, sub);
    }
    // Parallel to requestList, so records[i] in the loading loop belongs to requestList[i].
    std::vector<std::shared_ptr<LayoutData>> records;
    records.reserve(requestList.size());
    for (const auto& name : requestList)
        records.push_back(LayoutData::getLayoutData(name));

    _preloadedByName.insert(names.begin(), names.end());
    _totalLayouts = 0;
    _progressNames = requestList;
    // The request is stored before the first load, since a loader that completes at once looks for
    // it from inside the loop. The id finds it again afterwards, when the vector may have grown or
    // lost entries.
    const std::uint64_t id = ++_requestSerial;
    _loadingLayouts.push_back({id, requestList, std::move(done)});

    // A completion may come inside load() and may even start another request; the loop works
    // on its own copies.
    const std::weak_ptr<LayoutManager> weakSelf = weak_from_this();
    for (std::size_t i = 0; i < requestList.size(); ++i) {
        const std::string& name = requestList[i];
        // A pending name is not asked for twice: the completion of the earlier load marks it
        // loaded for every waiting request.
        if (_loadedLayouts.contains(name) || _pendingLayouts.contains(name))
            continue;
        // Must come before load(): a completion inside that call erases the name, and inserting it
        // afterwards would leave it pending for good, so a preload after an unload would wait for
        // a completion that never comes.
        _pendingLayouts.insert(name);
        ++_totalLayouts;
        assetLoader().load(records[i]->getAssetPaths(), [weakSelf, name] {
            if (const auto self = weakSelf.lock())
                self->onLayoutPreloaded(name);
        });
    }

    // Everything was loaded already: no completion came, so the request ends here.
    const auto it = std::ranges::find_if(_loadingLayouts, [id](const Request& r) { return r.id == id; });
    // The request is missing here when a completion inside the loop has already finished it. An
    // empty name list passes all_of, so a request for no layouts is done at once.
    if (it != _loadingLayouts.end() &&
        std::ranges::all_of(it->names, [this](const std::string& n) { return _loadedLayouts.contains(n); })) {
        // Moved out and erased first, because done may start a preload that changes
        // _loadingLayouts and invalidates the iterator.
        const DoneCallback callback = std::move(it->done);
        _loadingLayouts.erase(it);
        callback();
    }
}

void LayoutManager::onLayoutPreloaded(const std::string& name)
{
    _pendingLayouts.erase(name);
    _loadedLayouts.insert(name);

    if (_layoutsLoadProgressCallback && std::ranges::find(_progressNames, name) != _progressNames.end()) {
        // Counts every loaded name of the latest request, including those loaded before it began:
        // with four names, one of them loaded earlier, the first completion reports 2 / 4 = 0.5.
        // The divisor cannot be zero, since name was just found in the list.
        const auto loaded =
            std::ranges::count_if(_progressNames, [this](const std::string& n) { return _loadedLayouts.contains(n); });
        const double fraction = static_cast<double>(loaded) / static_cast<double>(_progressNames.size());
        // Called through a copy: the member is emptied before the last report, and the callback
        // itself may start a preload that replaces it.
        const ProgressCallback progress = _layoutsLoadProgressCallback;
        if (loaded == static_cast<std::ptrdiff_t>(_progressNames.size()))
            _layoutsLoadProgressCallback = {};
        progress(fraction);
    }

    // Take the completed requests off first: a done callback may preload again.
    std::vector<DoneCallback> completed;
    for (auto it = _loadingLayouts.begin(); it != _loadingLayouts.end();) {
        if (std::ranges::all_of(it->names, [this](const std::string& n) { return _loadedLayouts.contains(n); })) {
            completed.push_back(std::move(it->done));
            it = _loadingLayouts.erase(it);
        } else {
            ++it;
        }
    }
    // Works on the local list, in the order the requests were made, so a preload started by a
    // callback cannot disturb the walk.
    for (const auto& callback : completed)
        callback();
}

std::shared_ptr<ui::screen::ScreenBase> LayoutManager::createScreen(const std::string& name)
{
    if (isLayoutPreloaded(name))
        return std::dynamic_pointer_cast<ui::screen::ScreenBase>(createLayout(name));
    Debugger::log(this, "Using ProxyScreen for: " + name);
    return std::make_shared<ui::screen::ProxyScreen>(name);
}

std::shared_ptr<platform::display::DisplayObject> LayoutManager::createLayout(const std::string& name)
{
    const auto layout = std::make_shared<ui::layout::Layout>(LayoutData::getLayoutData(name));
    return layout->create();
}

void LayoutManager::unloadLayout(const std::string& name, bool disposeAssets, bool disposeLayout)
{
    if (!_loadedLayouts.contains(name))
        return;
    // If the layout is later loaded again merely as a sub-layout, it no longer counts as preloaded
    // by name and can go together with its parent.
    _preloadedByName.erase(name);
    std::vector<std::string> unloaded;
    unloadOne(name, unloaded);

    // An asset file goes only when no layout still loaded lists it.
    std::set<std::string> stillUsed;
    // Built after unloadOne, so only the surviving layouts count. If the unloaded layout lists
    // a.png and common.png and a survivor lists common.png, only a.png is released.
    for (const auto& loaded : _loadedLayouts)
        if (isStored(loaded))
            for (const auto& path : LayoutData::getLayoutData(loaded)->getAssetPaths())
                stillUsed.insert(path);
    std::vector<std::string> released;
    std::vector<std::shared_ptr<LayoutData>> records;
    for (const auto& layout : unloaded) {
        if (!isStored(layout))
            continue;
        const auto record = LayoutData::getLayoutData(layout);
        records.push_back(record);
        for (const auto& path : record->getAssetPaths())
            if (!stillUsed.contains(path))
                addOnce(released, path);
    }
    if (!released.empty())
        assetLoader().unloadAssets(released, disposeAssets);
    if (disposeLayout)
        for (const auto& record : records)
            StaticDataManager::instance().removeStaticData(StaticDataClass::of<LayoutData>(), record);
}

void LayoutManager::unloadOne(const std::string& name, std::vector<std::string>& unloaded)
{
    // Counted out first, so that a cycle of sub-layouts ends here.
    _loadedLayouts.erase(name);
    unloaded.push_back(name);
    if (!isStored(name))
        return;
    const std::vector<std::string> subLayouts = LayoutData::getLayoutData(name)->getSubLayouts();
    for (const auto& sub : subLayouts) {
        if (!_loadedLayouts.contains(sub) || _preloadedByName.contains(sub))
            continue;
        // The parent has already left _loadedLayouts, so it does not count as a user. If X lists B
        // and A, and A lists B, unloading X first passes over B, then unloads A, whose nested call
        // finds B unused and unloads it too.
        const bool usedElsewhere = std::ranges::any_of(_loadedLayouts, [&](const std::string& other) {
            if (!isStored(other))
                return false;
            const auto& list = LayoutData::getLayoutData(other)->getSubLayouts();
            return std::ranges::find(list, sub) != list.end();
        });
        if (!usedElsewhere)
            unloadOne(sub, unloaded);
    }
}

void LayoutManager::dispose()
{
    // Keeps this manager alive until the end of the call, whoever else lets it go.
    const auto keep = shared_from_this();
    _layoutsLoadProgressCallback = {};
    _loadedLayouts.clear();
    _pendingLayouts.clear();
    _preloadedByName.clear();
    // Waiting requests end here without their done callback being called.
    _loadingLayouts.clear();
    _progressNames.clear();
    _totalLayouts = 0;
    // A repeated dispose() on a manager someone still holds must not throw away a newer instance.
    if (s_instance.get() == this)
        s_instance.reset();
}

} // namespace tindrel::core
