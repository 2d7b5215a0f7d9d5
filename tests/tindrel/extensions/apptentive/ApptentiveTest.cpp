/*
 * Checks what the Apptentive wrapper sends to its extension, how it turns the extension's status
 * codes into events, and how the manager comes to hold a wrapper. A scripted context takes the
 * extension's place: it records each call as a line with its arguments, returns answers set
 * beforehand and delivers statuses on demand. Statuses become events only after initialize, so the
 * order of the two matters.
 */
#include "tindrel/extensions/apptentive/Apptentive.hpp"

#include <gmock/gmock.h>

#include "tindrel/extensions/ScriptedExtensionBridge.hpp"
#include "tindrel/extensions/apptentive/ApptentiveEvent.hpp"
#include "tindrel/support/ApptentiveManager.hpp"
#include "tindrel/utils/LogCapture.hpp"

namespace tindrel::extensions::apptentive {
namespace {

using platform::display::Event;
using platform::display::EventListener;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// An empty email is left out of the argument list altogether and not sent as an empty text, so the
// extension gets either one argument or two.
TEST(AnApptentiveWrapper, SendsTheEmailOnlyWhenThereIsOne)
{
    const struct {
        const char* email;
        const char* line;
    } cases[] = {{"", R"(INITIALIZE ["uid"])"}, {"a@b.c", R"(INITIALIZE ["uid","a@b.c"])"}};
    for (const auto& c : cases) {
        const auto context = std::make_shared<ScriptedExtensionContext>();
        Apptentive feedback(context);
        feedback.initialize("uid", c.email);
        EXPECT_THAT(context->lines(), ElementsAre(c.line));
    }
}

TEST(AnApptentiveWrapper, ForwardsItsQueriesWithTheirTagsAndFollowsStatusesOnlyOnceInitialised)
{
    const auto context = std::make_shared<ScriptedExtensionContext>();
    // RATING_AVAILABLE is given no scripted answer, and the wrapper reads that as false.
    context->answer("MESSAGE_COUNT", 2);
    context->answer("SURVEY_AVAILABLE", true);
    Apptentive feedback(context);
    std::vector<std::string> heard;
    for (const auto& type :
         {ApptentiveEvent::SURVEY_COMPLETED, ApptentiveEvent::SURVEY_CANCELED, ApptentiveEvent::MESSAGE_COUNT_CHANGED})
        feedback.addEventListener(
            type, EventListener::keyed(&heard, type, [&heard](Event& e) { heard.push_back(e.type()); }));
    // The listeners are already attached, but before initialize the wrapper does not follow its
    // context, so this status is lost and not kept for later.
    context->sendStatus("survey", "true");
    EXPECT_THAT(heard, IsEmpty());

    feedback.initialize("uid");
    EXPECT_EQ(feedback.getMessageCount(), 2);
    EXPECT_TRUE(feedback.getIsSurveyAvailable({"win", "level5"}));
    EXPECT_FALSE(feedback.getIsRatingAvailable());
    feedback.logEvent();
    EXPECT_THAT(context->lines(),
                ElementsAre(R"(INITIALIZE ["uid"])", "MESSAGE_COUNT []", R"(SURVEY_AVAILABLE ["win","level5"])",
                            "RATING_AVAILABLE []", "LOG_EVENT []"));
    // Only the text "true" counts as completed; "false", the empty text and "yes" each become
    // SURVEY_CANCELED, hence one completion and three cancellations below.
    for (const char* level : {"true", "false", "", "yes"})
        context->sendStatus("survey", level);
    context->sendStatus("unread_messages", "3");
    EXPECT_THAT(heard, ElementsAre("SURVEY_COMPLETED", "SURVEY_CANCELED", "SURVEY_CANCELED", "SURVEY_CANCELED",
                                   "MESSAGE_COUNT_CHANGED"));
}

TEST(TheApptentiveManager, SaysItNeedsInitialisingAndThenHoldsAWrapperThatWasInitialised)
{
    // The manager is held statically, so one left by an earlier test would make the null check
    // below fail.
    support::ApptentiveManager::destroyInstance();
    testing::LogCapture log;
    EXPECT_EQ(support::ApptentiveManager::instance(), nullptr);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_THAT(log.lines.back(), HasSubstr("ApptentiveManager needs to be initialized!"));

    auto bridge = std::make_shared<ScriptedExtensionBridge>();
    // init reaches the extension through the bridge, so the context must be provided and the
    // bridge set before it is called.
    const auto context = bridge->provide(Apptentive::EXTENSION_ID);
    ExtensionContext::setBridge(bridge);
    support::ApptentiveManager::init("install-1");
    ASSERT_NE(support::ApptentiveManager::instance(), nullptr);
    EXPECT_TRUE(support::ApptentiveManager::instance()->isSupported());
    EXPECT_THAT(context->lines(), ElementsAre(R"(INITIALIZE ["install-1"])"));
    support::ApptentiveManager::destroyInstance();
    ExtensionContext::setBridge(nullptr);
}

} // namespace
} // namespace tindrel::extensions::apptentive
