#pragma once
#include <memory>
#include <string>

namespace tindrel::extensions::adnetwork {

/// The advertising network as the game uses it: whether it is supported here, and the start
/// of its session with the game's application id and secret.
class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual bool isSupported() const = 0;
    virtual void startSession(const std::string& appId, const std::string& appSecret) = 0;
};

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
