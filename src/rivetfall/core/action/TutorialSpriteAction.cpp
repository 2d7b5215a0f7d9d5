/*
 * Adds or removes one layout-built child of the top-most tutorial screen, keeping no pointer to it
 * between actions. A hide therefore finds the child again by name, so a separate action can remove
 * what an earlier one added.
 */
#include "rivetfall/core/action/TutorialSpriteAction.hpp"

#include "platform/runtime/Value.hpp"
#include "rivetfall/ui/screen/TutorialScreen.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::core::action {

TutorialSpriteAction::TutorialSpriteAction(bool show, std::string layoutName)
    : _show(show), _layoutName(std::move(layoutName))
{
}

void TutorialSpriteAction::start()
{
    Action::start();
    if (const auto screen = ui::screen::TutorialScreen::topmost()) {
        if (_show) {
            // A layout that yields no object adds nothing, and the action still completes.
            if (auto sprite = tindrel::core::LayoutManager::instance().createLayout(_layoutName))
                screen->addChild(sprite);
        } else {
            // The layout builder names each object after its item's id.
            const auto record = tindrel::data::LayoutData::getLayoutData(_layoutName);
            // The name is rebuilt from the record: an id of "arrow" is searched as WIDGET_PREFIX
            // followed by "arrow".
            const std::string id = record->rawData().get("id").toString();
            if (auto child = screen->getChildByName(tindrel::ui::SpriteBase::WIDGET_PREFIX + id)) {
                screen->removeChild(child.get());
                // Any display object of that name is removed, but only a SpriteBase has a
                // dispose() to call here.
                if (auto* sprite = dynamic_cast<tindrel::ui::SpriteBase*>(child.get()))
                    sprite->dispose();
            }
        }
    }
    complete();
}

} // namespace rivetfall::core::action
