#pragma once
#include <string>
#include <utility>

#include "platform/runtime/Object.hpp"

namespace tindrel::ui::social::friends {

/// One friend the selector offers. The selection lives here, so it survives paging and search.
class FriendData : public platform::runtime::Object {
  public:
    FriendData(std::string name, std::string socialId, std::string portraitUrl)
        : name(std::move(name)), socialId(std::move(socialId)), portraitUrl(std::move(portraitUrl))
    {
    }

    std::string name;
    std::string socialId;
    /// Where the picture comes from: an https address or a path in the asset folder.
    std::string portraitUrl;
    bool selected = false;
};

} // namespace tindrel::ui::social::friends
