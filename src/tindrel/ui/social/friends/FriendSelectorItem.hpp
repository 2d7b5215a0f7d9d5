#pragma once
#include <memory>
#include <string>

#include "tindrel/ui/social/friends/FriendData.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/ui/widget/ToggleButton.hpp"

namespace tindrel::ui::social::friends {

class FriendSelector;

/// One friend's tile: a toggle with the friend's name in "nameText" and, when "showPortraits"
/// is on and a "portrait" child exists, the friend's picture.
class FriendSelectorItem : public widget::ToggleButton {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.social.friends";
    static inline const std::string MISSING_NAME_TEXT = "A TextField with id: 'nameText' is required.";

    std::string qualifiedClassName() const override { return PACKAGE + "::FriendSelectorItem"; }

    /// Whether a portrait address may be loaded: https addresses and paths inside the asset
    /// folder; never an absolute or parent path, nor another scheme.
    static bool isLoadablePortrait(const std::string& address);

    const std::shared_ptr<FriendData>& friendData() const { return _friendData; }
    bool showPortraits() const { return _showPortraits; }
    /// Shows the friend's name and starts loading the portrait.
    void setup(FriendSelector* selector, const std::shared_ptr<FriendData>& friendData);

    void getRequiredProps(std::vector<std::string>& requiredProps) override;
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Throws runtime::Error MISSING_NAME_TEXT without the name text.
    void init() override;
    void dispose() override;

  protected:
    bool _showPortraits = true;
    std::shared_ptr<widget::TextField> _nameText;
    std::shared_ptr<SpriteBase> _portrait;
    FriendSelector* _friendSelector = nullptr;
    std::shared_ptr<FriendData> _friendData;
};

} // namespace tindrel::ui::social::friends
