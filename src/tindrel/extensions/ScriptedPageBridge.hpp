#pragma once
#include <map>
#include <string>
#include <vector>

#include "tindrel/extensions/PageBridge.hpp"

namespace tindrel::extensions {

/// A page for tests: available, it keeps a transcript of the page functions called and lets the
/// test call the game's registered entry points as the page would.
class ScriptedPageBridge : public IPageBridge {
  public:
    bool isAvailable() const override { return true; }
    platform::runtime::Value call(const std::string& function, const platform::runtime::ValueList& args) override;
    void addCallback(const std::string& name, PageCallback callback) override;

    /// Calls the entry point of that name as the page would; false when none is registered.
    bool invoke(const std::string& name, const platform::runtime::ValueList& args = {});
    bool hasCallback(const std::string& name) const { return _callbacks.count(name) > 0; }
    /// One line per page call: the function and its arguments as a JSON list.
    const std::vector<std::string>& lines() const { return _lines; }
    void clear() { _lines.clear(); }

  private:
    std::vector<std::string> _lines;
    std::map<std::string, PageCallback> _callbacks;
};

} // namespace tindrel::extensions
