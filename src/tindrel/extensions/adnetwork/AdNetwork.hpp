#pragma once
#include <memory>
#include <string>

#include "tindrel/extensions/adnetwork/IAdNetwork.hpp"

namespace tindrel::extensions::adnetwork {

/// The network of a build without its extension: not supported, and a session start does nothing.
class NoAdNetwork : public IAdNetwork {
  public:
    bool isSupported() const override { return false; }
    void startSession(const std::string&, const std::string&) override {}
};

/// Holds the network of the run: the one without an extension unless another was set.
class AdNetwork {
  public:
    static IAdNetwork& instance();
    /// Null goes back to the network without an extension.
    static void setInstance(std::shared_ptr<IAdNetwork> network);
};

} // namespace tindrel::extensions::adnetwork
