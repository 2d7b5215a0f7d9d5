#pragma once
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

} // namespace tindrel::extensions::adnetwork
