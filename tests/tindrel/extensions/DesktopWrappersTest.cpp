// On the desktop build no native extension and no page exist: every wrapper says it is not
// available, answers false, 0 or the empty text, and sends nothing anywhere.
#include <gmock/gmock.h>

#include "tindrel/extensions/ExtensionContext.hpp"
#include "tindrel/extensions/apptentive/Apptentive.hpp"
#include "tindrel/extensions/facebook/Facebook.hpp"
#include "tindrel/extensions/nativeutils/NativeUtils.hpp"
#include "tindrel/extensions/purchases/NativePurchaser.hpp"
#include "tindrel/extensions/pushnotification/PushNotification.hpp"
#include "tindrel/extensions/videoads/ProvidersCreator.hpp"
#include "tindrel/utils/LogCapture.hpp"

namespace tindrel::extensions {
namespace {

using ::testing::HasSubstr;

TEST(TheDesktopBuild, HasNoExtensionSoEveryWrapperAnswersNotAvailable)
{
    // A bridge set by an earlier test in the same process would still be in place, so it is
    // cleared first; the null contexts below and the answers of the wrappers after them rest on
    // that.
    ExtensionContext::setBridge(nullptr);
    for (const auto* id : {"com.quorvane.tindrel.ane.pushnotification", "com.quorvane.tindrel.ane.utils",
                           "com.quorvane.tindrel.ane.apptentive", "com.quorvane.tindrel.ane.facebook",
                           "com.quorvane.tindrel.ane.purchases"})
        EXPECT_EQ(ExtensionContext::createExtensionContext(id), nullptr) << id;

    testing::LogCapture log;
    pushnotification::PushNotification push;
    EXPECT_FALSE(push.isPushNotificationSupported());
    push.sendLocalNotification("m", 1, "t", 0, 1);

    nativeutils::NativeUtils utils;
    EXPECT_FALSE(utils.isSupported());
    EXPECT_EQ(utils.getInstallerPackage("air.com.quorvane.Rivetfall"), "");
    bool closed = false;
    // With no extension there is nobody to report the dialog closed, and the wrapper does not run
    // the callback itself in its place.
    utils.showAlertDialog("d", "m", "t", "OK", [&closed] { closed = true; });
    EXPECT_FALSE(closed);

    apptentive::Apptentive feedback;
    feedback.initialize("uid");
    EXPECT_FALSE(feedback.isSupported());
    EXPECT_EQ(feedback.getMessageCount(), 0);
    EXPECT_FALSE(feedback.showRatingDialog());

    // Support is asked of the class itself, without building a wrapper. The purchaser's
    // constructor throws when its set-up data has no list of one-time products, so an empty list
    // is given even here.
    EXPECT_FALSE(facebook::Facebook::supported());
    EXPECT_FALSE(purchases::NativePurchaser(
                     platform::runtime::Value::map({{"oneTimePurchaseSkus", platform::runtime::Value::list()}}))
                     .isAvailable());

    const auto provider = videoads::ProvidersCreator::createProvider("SuperSonic");
    EXPECT_FALSE(provider->isAdAvailable());

    // The first three wrappers are each called more than once yet leave one line apiece, and the
    // checks after them add none. The size is asserted, not just expected, because the indexing
    // below would otherwise run past the end.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_THAT(log.lines[0], HasSubstr("[Push Notification] _context is null."));
    EXPECT_THAT(log.lines[1], HasSubstr("[Native Utils] _context is null."));
    EXPECT_THAT(log.lines[2], HasSubstr("[Apptentive] _context is null."));
}

} // namespace
} // namespace tindrel::extensions
