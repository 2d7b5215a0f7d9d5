#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::extensions {

/// The link to the web page that hosts the game, where a build runs inside one: whether the page
/// is there, calls of named page functions with arguments (always passed as data, never as page
/// code), and named entry points of the game that the page may call back.
class IPageBridge {
  public:
    using PageCallback = std::function<void(const platform::runtime::ValueList& args)>;

    virtual ~IPageBridge() = default;
    virtual bool isAvailable() const = 0;
    /// Calls the page function of that name; null when the page gives nothing back.
    virtual platform::runtime::Value call(const std::string& function, const platform::runtime::ValueList& args) = 0;
    /// Registers (or replaces) the entry point of that name.
    virtual void addCallback(const std::string& name, PageCallback callback) = 0;
};

/// The page bridge of a build that runs on its own, as the desktop one does: there is no page,
/// calls answer nothing and no entry point is ever called.
class NoPageBridge : public IPageBridge {
  public:
    bool isAvailable() const override { return false; }
    platform::runtime::Value call(const std::string&, const platform::runtime::ValueList&) override { return {}; }
    void addCallback(const std::string&, PageCallback) override {}
};

/// Holds the page bridge of the run: the one without a page unless another was set.
class PageBridge {
  public:
    static IPageBridge& instance();
    /// Null goes back to the bridge without a page.
    static void setInstance(std::shared_ptr<IPageBridge> bridge);
};

} // namespace tindrel::extensions
