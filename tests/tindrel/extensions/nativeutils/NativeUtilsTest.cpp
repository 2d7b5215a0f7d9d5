/*
 * Checks the device utilities wrapper against a scripted extension: plain queries return the
 * extension's answer, and alert dialogs report back later through a DIALOG_CLOSED status that
 * carries the dialog's id.
 */
#include "tindrel/extensions/nativeutils/NativeUtils.hpp"

#include <gmock/gmock.h>

#include "tindrel/extensions/ScriptedExtensionContext.hpp"
#include "tindrel/extensions/nativeutils/NativeUtilsEvents.hpp"

namespace tindrel::extensions::nativeutils {
namespace {

using platform::display::Event;
using platform::display::EventListener;
using ::testing::ElementsAre;

// The caller gives the message before the title, but the extension takes the title first, so the
// wrapper swaps the two. A query with no scripted answer, like getDeviceId, gives the empty text.
TEST(ANativeUtilsWrapper, AsksTheExtensionAndPassesTheTitleBeforeTheMessage)
{
    const auto context = std::make_shared<ScriptedExtensionContext>();
    context->answer("getInstallerPackage", "com.android.vending");
    NativeUtils utils(context);
    EXPECT_TRUE(utils.isSupported());
    EXPECT_EQ(utils.getInstallerPackage("air.com.quorvane.Rivetfall"), "com.android.vending");
    EXPECT_EQ(utils.getDeviceId(), "");
    utils.showAlertDialog("d1", "Message", "Title", "Fine");
    EXPECT_THAT(context->lines(), ElementsAre(R"(getInstallerPackage ["air.com.quorvane.Rivetfall"])", "getDeviceId []",
                                              R"(showAlertDialog ["d1","Title","Message","Fine"])"));
}

// A second dialog with the same id replaces the first callback. On closing, the event goes out
// before the callback, which is then forgotten: the second close brings only the event.
TEST(ANativeUtilsWrapper, RunsOnlyTheLastCallbackOfADialogIdOnceWhenItCloses)
{
    const auto context = std::make_shared<ScriptedExtensionContext>();
    NativeUtils utils(context);
    std::vector<std::string> heard;
    utils.addEventListener(NativeUtilsEvents::DIALOG_CLOSED, EventListener::keyed(&heard, "closed", [&heard](Event& e) {
                               heard.push_back("closed " + dynamic_cast<NativeUtilsEvents&>(e).param);
                           }));
    utils.showAlertDialog("d1", "m", "", "OK", [&heard] { heard.push_back("first"); });
    utils.showAlertDialog("d1", "m", "", "OK", [&heard] { heard.push_back("second"); });
    context->sendStatus("DIALOG_CLOSED", "d1");
    context->sendStatus("DIALOG_CLOSED", "d1");
    EXPECT_THAT(heard, ElementsAre("closed d1", "second", "closed d1"));
}

} // namespace
} // namespace tindrel::extensions::nativeutils
