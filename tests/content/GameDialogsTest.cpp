// The one- and two-button dialogs opened through the dialog factory in the started game, on a
// copy of the built content: each loads its own atlas on the way, so that its panel, inset and
// buttons have their pictures, and shows its message and button labels.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "content/StartedGame.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/widget/NineSliceBorder.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::ui::RivetfallDialogUtil;
using tindrel::core::ScreenManager;
using tindrel::ui::dialog::DialogBase;

std::shared_ptr<DialogBase> shownDialog()
{
    return std::dynamic_pointer_cast<DialogBase>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
}

std::string label(tindrel::ui::widget::ButtonBase* button)
{
    const auto* text = dynamic_cast<tindrel::ui::widget::TextButtonBase*>(button);
    return text ? text->getText() : "";
}

TEST(GameDialogs, TheOneAndTwoButtonDialogsOpenInTheGameWithTheirPanelMessageAndButtons)
{
    struct Case {
        bool twoButtons;
        std::string message;
        std::optional<std::string> no;
    };
    for (const auto& c : {Case{false, "FORCE_UPDATE_MESSAGE", std::nullopt},
                          Case{true, "AVAILABLE_UPDATE_MESSAGE", "PLAYER_FEEDBACK_SKIP"}}) {
        SCOPED_TRACE(c.message);
        StartedGame game{false, true};
        std::shared_ptr<DialogBase> dialog;
        ASSERT_TRUE(game.playOnTheFirstScreen({
            {[] { return true; },
             [&] {
                 if (c.twoButtons)
                     RivetfallDialogUtil::twoButtonDialog(c.message, {}, "BUTTON_UPDATE", *c.no, {}, {});
                 else
                     RivetfallDialogUtil::oneButtonDialog(c.message, {}, "BUTTON_UPDATE", {});
             }},
            // The stand-in gives way to the dialog once the dialog's atlas has arrived.
            {[&] {
                 dialog = shownDialog();
                 return dialog != nullptr;
             },
             [] {}},
        }));
        ASSERT_NE(dialog, nullptr);
        for (const std::string part : {"panel", "border"}) {
            const auto slices = dialog->getLayoutItem<tindrel::ui::widget::NineSliceBorder>(part);
            ASSERT_NE(slices, nullptr) << part;
            EXPECT_GT(slices->numChildren(), 0) << part << " has its picture";
        }
        ASSERT_NE(dialog->content(), nullptr);
        EXPECT_EQ(dialog->content()->text(), tindrel::utils::Localization::translate(c.message));
        ASSERT_NE(dialog->btnYes(), nullptr);
        EXPECT_EQ(label(dialog->btnYes()), "Update");
        if (c.no) {
            ASSERT_NE(dialog->btnNo(), nullptr);
            EXPECT_EQ(label(dialog->btnNo()), "Skip");
        }
    }
}

} // namespace
