/*
 * Fills one friend tile with a name and, where allowed, a picture that arrives later. Layout
 * values are read first, init then looks up the children, and setup, which uses both, puts the
 * friend in. A picture address has to pass a check before it goes to the asset manager, and the
 * loaded image is set from a callback that holds the picture weakly.
 */
#include "tindrel/ui/social/friends/FriendSelectorItem.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/core/AssetBundle.hpp"
#include "tindrel/core/AssetBundleItem.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::social::friends {

using ui::layout::LayoutUtil;

bool FriendSelectorItem::isLoadablePortrait(const std::string& address)
{
    // The prefix alone is 8 characters, so an address with nothing after it is refused. The match
    // is case-sensitive; a prefix in capitals falls through and fails the colon test below.
    if (address.rfind("https://", 0) == 0)
        return address.size() > 8;
    // Anything else must stay inside the asset folder: no scheme, no root, no way up.
    if (address.empty() || address.front() == '/' || address.front() == '\\' || address.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Both kinds of slash split the path, and only a whole part equal to ".." is refused:
    // "a/../b.png" fails at its second part, while "a/..b.png" passes.
    while (start <= address.size()) {
        const std::size_t end = address.find_first_of("/\\", start);
        const std::string part = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

void FriendSelectorItem::setup(FriendSelector* selector, const std::shared_ptr<FriendData>& friendData)
{
    _friendSelector = selector;
    _friendData = friendData;
    if (!_friendData)
        return;
    if (_nameText)
        _nameText->setText(_friendData->name);
    if (!_showPortraits || !_portrait || _friendData->portraitUrl.empty())
        return;
    const std::string address = _friendData->portraitUrl;
    if (!isLoadablePortrait(address)) {
        utils::Debugger::logWarning(this, "Portrait address refused: " + address);
        return;
    }
    if (!core::AssetManager::hasInstance() || !core::AssetManager::instance().isInitialized())
        return;
    // The callback captures neither this tile nor its friend, and it leaves a picture alone that
    // was disposed while the image was loading.
    std::weak_ptr<SpriteBase> portrait = _portrait;
    core::AssetManager::instance().load(
        this, core::AssetBundle(core::AssetBundleItem(address, core::AssetBundleItem::TYPE_IMAGE)), [portrait, address] {
            if (const auto live = portrait.lock(); live && !live->isDisposed())
                live->setImage(address);
        });
}

void FriendSelectorItem::getRequiredProps(std::vector<std::string>& requiredProps)
{
    ToggleButton::getRequiredProps(requiredProps);
    requiredProps.push_back("showPortraits");
}

void FriendSelectorItem::setupFromLayout(const Value& itemDescriptor)
{
    _showPortraits = LayoutUtil::getBooleanValue(itemDescriptor, "showPortraits", true);
    ToggleButton::setupFromLayout(itemDescriptor);
}

void FriendSelectorItem::init()
{
    _nameText = getLayoutItem<widget::TextField>("nameText");
    if (!_nameText)
        throw platform::runtime::Error(MISSING_NAME_TEXT);
    // Unlike the name text, the portrait is optional: setup skips the loading when it is null.
    _portrait = getLayoutItem<SpriteBase>("portrait");
    ToggleButton::init();
}

void FriendSelectorItem::dispose()
{
    if (core::AssetManager::hasInstance())
        core::AssetManager::instance().unRegisterLoad(this);
    removeEventListeners();
    _friendData.reset();
    _friendSelector = nullptr;
    _nameText.reset();
    _portrait.reset();
    ToggleButton::dispose();
}

} // namespace tindrel::ui::social::friends
