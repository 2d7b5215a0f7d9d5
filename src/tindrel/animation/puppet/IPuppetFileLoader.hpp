#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tindrel::animation::puppet {

/// What component maps ask of the asset manager: whether a file is loaded, loading a list of
/// files as one load on behalf of an owner, and cancelling an owner's pending loads. The asset
/// manager implements it and installs itself; while none is installed every file counts as
/// loaded, so puppets built from the store alone need no loader.
class IPuppetFileLoader {
public:
    virtual ~IPuppetFileLoader() = default;

    virtual bool isLoaded(const std::string& path) = 0;
    /// Loads the files and then calls onLoaded once, between ticks.
    virtual void load(const std::vector<std::string>& paths, const void* owner, std::function<void()> onLoaded) = 0;
    /// Cancels the owner's pending loads: their completions are never called.
    virtual void unRegisterLoad(const void* owner) = 0;

    /// The installed loader, or null.
    static IPuppetFileLoader* current() { return s_current.get(); }
    /// Shares ownership with whoever installs it; null uninstalls.
    static void install(std::shared_ptr<IPuppetFileLoader> loader) { s_current = std::move(loader); }

private:
    static inline std::shared_ptr<IPuppetFileLoader> s_current;
};

} // namespace tindrel::animation::puppet
