#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::display {
class Texture;
}

namespace rivetfall::social {

/// One friend of the player on the social platform, from an entry of the graph's friends reply:
/// id, names, whether the friend has the game, and a portrait loaded on demand. Only an "https"
/// portrait address is fetched; any other address (plain "http", or a text that would be read
/// as a local asset path) is never loaded, and the friend then has no portrait.
class FacebookFriend : public platform::display::EventDispatcher {
  public:
    static inline const std::string COMPLETE = "complete";

    explicit FacebookFriend(const platform::runtime::Value& entry);
    ~FacebookFriend() override;

    const std::string& id() const { return _id; }
    const std::string& firstName() const { return _firstName; }
    const std::string& lastName() const { return _lastName; }
    bool installed() const { return _installed; }
    const std::optional<std::string>& pictureUrl() const { return _pictureUrl; }
    /// The portrait, once loaded.
    const std::shared_ptr<platform::display::Texture>& picture() const { return _picture; }
    bool pictureLoadStarted() const { return _loadStarted; }

    /// Starts the portrait's load once; "complete" is sent on the friend when it has arrived.
    void loadPicture();
    /// Takes every field but the portrait from a newer entry.
    void update(const platform::runtime::Value& entry);

    /// Whether the address is one a portrait may be fetched from.
    static bool isLoadableUrl(const std::string& url);

  private:
    std::string _id;
    std::string _firstName;
    std::string _lastName;
    bool _installed = false;
    std::optional<std::string> _pictureUrl;
    std::shared_ptr<platform::display::Texture> _picture;
    bool _loadStarted = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace rivetfall::social
