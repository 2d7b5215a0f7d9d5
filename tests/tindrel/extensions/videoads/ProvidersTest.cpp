/*
 * Checks the video ad providers that talk to ad scripts on a web page, using a scripted page which
 * records calls and lets a test fire the page's callbacks. A factory picks the provider by name;
 * setup passes the user, the game element and the callback names to the page. An ad can be played
 * after the page has reported one available. Conversion leads to the reward callback and
 * completion to the close callback, after which the provider sets itself up again.
 */
#include <gmock/gmock.h>

#include "tindrel/extensions/ScriptedPageBridge.hpp"
#include "tindrel/extensions/videoads/ProvidersCreator.hpp"
#include "tindrel/extensions/videoads/SponsorPayProvider.hpp"

namespace tindrel::extensions::videoads {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AVideoAdProvider : public ::testing::Test {
  protected:
    // Providers find the page through the process-wide bridge, so it is set before a test creates
    // one and cleared afterwards for the next test.
    AVideoAdProvider() { PageBridge::setInstance(page); }
    ~AVideoAdProvider() override { PageBridge::setInstance(nullptr); }

    std::shared_ptr<ScriptedPageBridge> page = std::make_shared<ScriptedPageBridge>();
};

TEST_F(AVideoAdProvider, ComesOnlyForTheThreeKnownNames)
{
    for (const char* name : {"SuperSonic", "SponsorPay", "TrialPay"}) {
        const auto provider = ProvidersCreator::createProvider(name);
        ASSERT_NE(provider, nullptr) << name;
        EXPECT_EQ(provider->name(), name);
    }
    // An unknown name gives a null provider, not an error, so callers have to check the result.
    EXPECT_EQ(ProvidersCreator::createProvider("Other"), nullptr);
}

TEST_F(AVideoAdProvider, SetsItselfUpWithTheGameElementIdAsDataNeverAsPageCode)
{
    // The element id holds a quote, a bracket and a semicolon. It must reach the page as one
    // unchanged string argument; pasted into script text it would end the string and run as code.
    // The SponsorPay row also shows the birth year sent as 1990.0 and the gender as "f".
    const struct {
        const char* name;
        VideoAdUser user;
        const char* line;
    } cases[] = {
        {"SuperSonic",
         {"u1"},
         R"(superSonicSetup ["app","u1","game');alert(1);//","onSuperSonicVideoAvailable","onSuperSonicNoVideoAvailable","onSuperSonicVideoDone","onSuperSonicConverstion"])"},
        {"SponsorPay",
         {"u1", 1990, VideoAdUser::GENDER_FEMALE},
         R"(sponsorPaySetup ["app","u1",1990.0,"f","game');alert(1);//","onSponsorPayVideoAvailable","onSponsorPayNoVideoAvailable","onSponsorPayVideoDone","onSponsorPayConverstion"])"},
        {"TrialPay",
         {"u1"},
         R"(initTrialPay ["app","u1","game');alert(1);//","onTrialPayVideoAvailable","onTrialPayNoVideoAvailable","onTrialPayVideoDone","onTrialPayConverstion"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the lines of the previous row, so that exactly one setup call is compared.
        page->clear();
        auto provider = ProvidersCreator::createProvider(c.name);
        provider->setup(Value::map({{"appId", "app"}}), c.user, "game');alert(1);//", {});
        EXPECT_THAT(page->lines(), ElementsAre(c.line));
    }
}

TEST_F(AVideoAdProvider, WithoutAnAdClosesAtOnceAndPlaysNothing)
{
    auto provider = ProvidersCreator::createProvider("SuperSonic");
    provider->setup(Value::map({{"appId", "app"}}), {"u"}, "game", {});
    page->clear();
    int closed = 0;
    // The close callback runs even though play returns false, so a caller waiting for it to resume
    // the game is not left hanging.
    EXPECT_FALSE(provider->play([&closed] { ++closed; }));
    EXPECT_EQ(closed, 1);
    EXPECT_THAT(page->lines(), IsEmpty());
}

TEST_F(AVideoAdProvider, PlaysAnAvailableAdClosesOnceWhenDoneAndRewardsOnConversion)
{
    auto provider = ProvidersCreator::createProvider("TrialPay");
    std::vector<std::string> heard;
    provider->setup(Value::map({{"appId", "app"}}), {"u"}, "game",
                    [&heard](IProvider& p) { heard.push_back("reward " + p.name()); });
    // Setup alone does not make an ad available; the page has to announce one first.
    page->invoke("onTrialPayVideoAvailable");
    ASSERT_TRUE(provider->isAdAvailable());
    page->clear();
    provider->recordImpression();
    EXPECT_TRUE(provider->play([&heard] { heard.push_back("closed"); }));
    // The reward is reported while the ad is still open, so it is heard before "closed".
    page->invoke("onTrialPayConverstion", {Value::map({{"amount", 5}})});
    page->invoke("onTrialPayVideoDone");
    // A repeated completion must not close a second time: the list below holds "closed" once.
    page->invoke("onTrialPayVideoDone");
    EXPECT_THAT(heard, ElementsAre("reward TrialPay", "closed"));
    EXPECT_FALSE(provider->isAdAvailable());
    // The first line comes from recordImpression and the second from play, followed by a new
    // setup. The fourth line is counted here, but its content is not checked.
    ASSERT_EQ(page->lines().size(), 4u);
    EXPECT_EQ(page->lines()[0], "trailPayOfferingAd []");
    EXPECT_EQ(page->lines()[1], "trialPayVideoPlay []");
    EXPECT_EQ(page->lines()[2].rfind("initTrialPay ", 0), 0u) << "set up again after the ad";
}

TEST(TheSponsorPayGenderCode, IsNoneMOrF)
{
    // An unspecified gender is sent as null, not as a letter.
    EXPECT_TRUE(SponsorPayProvider::genderCode(VideoAdUser::GENDER_UNSPECIFIED).isNull());
    EXPECT_EQ(SponsorPayProvider::genderCode(VideoAdUser::GENDER_MALE), Value("m"));
    EXPECT_EQ(SponsorPayProvider::genderCode(VideoAdUser::GENDER_FEMALE), Value("f"));
    // A text that is neither unspecified nor male falls through to "f".
    EXPECT_EQ(SponsorPayProvider::genderCode("anything"), Value("f"));
}

} // namespace
} // namespace tindrel::extensions::videoads
