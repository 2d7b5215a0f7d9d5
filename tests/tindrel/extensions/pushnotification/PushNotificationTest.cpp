/*
 * Checks a thin wrapper around a native push extension in both directions, using a scripted
 * context in place of the device. Outgoing calls are recorded as a function name with its
 * arguments as JSON. Incoming statuses, each a code with an optional text, must come out as typed
 * events with token, error or parameters filled in.
 */
#include "tindrel/extensions/pushnotification/PushNotification.hpp"

#include <gmock/gmock.h>

#include "tindrel/extensions/ScriptedExtensionContext.hpp"
#include "tindrel/extensions/pushnotification/PushNotificationEvent.hpp"

namespace tindrel::extensions::pushnotification {
namespace {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(APushNotificationWrapper, ForwardsEachOperationAsOneCallWithTimesPast2038Unchanged)
{
    const auto context = std::make_shared<ScriptedExtensionContext>();
    PushNotification push(context);
    EXPECT_TRUE(push.isPushNotificationSupported());
    push.registerForPushNotification("project");
    push.setBadgeNumberValue(3);
    push.cancelLocalNotifications();
    // 4102444800 is above 2147483647, the largest signed 32-bit number, so a narrower type
    // anywhere on the way would change the recorded value.
    push.sendLocalNotification("Lives are back", 4'102'444'800, "Rivetfall", 0, 4); // 2100-01-01
    push.setIsAppInForeground(false);
    // Six calls give five lines: the question whether push is supported leaves none.
    EXPECT_THAT(context->lines(),
                ElementsAre(R"(registerPush ["project"])", "setBadgeNb [3]", "cancelLocalNotifications []",
                            R"(sendLocalNotification ["Lives are back",4102444800,"Rivetfall",0,4])",
                            "setIsAppInForeground [false]"));
}

TEST(APushNotificationWrapper, TurnsTheExtensionsStatusesIntoItsEvents)
{
    const auto context = std::make_shared<ScriptedExtensionContext>();
    PushNotification push(context);
    std::vector<std::string> heard;
    for (const auto& type :
         {PushNotificationEvent::PERMISSION_GIVEN_WITH_TOKEN_EVENT, PushNotificationEvent::PERMISSION_REFUSED_EVENT,
          PushNotificationEvent::COMING_FROM_NOTIFICATION_EVENT})
        push.addEventListener(type, EventListener::keyed(&heard, type, [&heard](Event& e) {
                                  const auto& p = dynamic_cast<PushNotificationEvent&>(e);
                                  // Token and error code are written without a gap because an
                                  // event here fills at most one of them. "tok: null" thus means
                                  // token "tok", no error message and null parameters.
                                  heard.push_back(p.type() + " " + p.token + p.errorCode + ":" + p.errorMessage + " " +
                                                  p.parameters.dump());
                              }));
    context->sendStatus("TOKEN_SUCCESS", "tok");
    context->sendStatus("TOKEN_FAIL", "denied");
    context->sendStatus("COMING_FROM_NOTIFICATION", R"({"id":4})");
    // Broken JSON, and below it a status with no text, must still raise the event, with null
    // parameters. An unknown code raises nothing, so six statuses give five events.
    context->sendStatus("COMING_FROM_NOTIFICATION", "{broken");
    context->sendStatus("COMING_FROM_NOTIFICATION");
    context->sendStatus("SOMETHING_ELSE", "x");
    EXPECT_THAT(heard, ElementsAre("permissiongivenwithtokenevent tok: null",
                                   "permissionRefusedEvent NativeCodeError:denied null",
                                   R"(comingFromNotificationEvent : {"id":4})", "comingFromNotificationEvent : null",
                                   "comingFromNotificationEvent : null"));
}

} // namespace
} // namespace tindrel::extensions::pushnotification
