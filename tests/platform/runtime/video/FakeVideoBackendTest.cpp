// The scripted video backend that the players' tests stand on.
#include "support/FakeVideoBackend.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::runtime::ManualClock;
using platform::runtime::video::CuePoint;
using platform::runtime::video::VideoNotice;
using platform::runtime::video::VideoStatus;
using support::FakeVideoBackend;
using testing::ElementsAre;

namespace {

// Collects what the backend reports as lines of text in one list, so a test can check statuses and
// cue points together and in their order.
class FakeVideoBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        backend.setStatusHandler([this](const VideoNotice& n) {
            reports.push_back(std::string(statusName(n.status)) + (n.detail.empty() ? "" : " " + n.detail));
        });
        backend.setCuePointHandler([this](const CuePoint& cue) {
            // std::to_string gives 2.5 as "2.500000"; the first three characters are enough for
            // times under ten seconds with one decimal.
            reports.push_back("cue " + cue.name + " " + cue.type + " " + std::to_string(cue.time).substr(0, 3));
        });
    }
    // Sets the time first, then updates, because reports are delivered from update().
    void at(std::int64_t millis)
    {
        clock.set(millis);
        backend.update();
    }

    ManualClock clock;
    // Built from `clock`, so it has to be declared after it.
    FakeVideoBackend backend{clock};
    std::vector<std::string> reports;
};

TEST_F(FakeVideoBackendTest, ARegisteredFilePlaysOnTheClockWithItsCuePointsInOrderAndEndsOnce)
{
    // The cue points are registered latest first, so the order of the reports shows that they are
    // sorted by time.
    backend.addFile("intro.mkv", {.duration = 3,
                                  .width = 4,
                                  .height = 2,
                                  .framesPerSecond = 10,
                                  .cuePoints = {{"late", "event", 2.5, {}}, {"early", "navigation", 0.5, {}}}});
    backend.play("intro.mkv");
    EXPECT_TRUE(reports.empty());
    at(0);
    // Shifting comes before masking in C++, so this is the red byte of the colour.
    EXPECT_EQ(backend.currentFrame()->rgba[0], FakeVideoBackend::pictureColor(0) >> 16 & 0xFF);
    at(2499);
    // Pictures start every 0.1 s, so 2499 ms still shows the one from 2.4.
    EXPECT_NEAR(backend.currentFrame()->time, 2.4, 1e-9);
    EXPECT_EQ(backend.currentFrame()->rgba.size(), 4u * 2u * 4u);
    at(2500);
    at(3000);
    at(9000);
    EXPECT_THAT(reports, ElementsAre("start", "cue early navigation 0.5", "cue late event 2.5", "stop"));

    backend.play("missing.mkv");
    at(9000);
    EXPECT_EQ(reports.back(), "notFound Video file not found: missing.mkv");
}

TEST_F(FakeVideoBackendTest, ScriptedStatusesAndCuePointsComeWithTheNextUpdateAndCallsAreLogged)
{
    // With connecting switched off, connect() is logged but adds no status of its own to the
    // reports below.
    backend.setConnects(false);
    backend.connect();
    backend.report(VideoStatus::NotFound, "scripted");
    backend.reportCuePoint({"scripted_cue", "event", 2.5, {{"key", "value"}}});
    EXPECT_TRUE(reports.empty());
    at(0);
    EXPECT_THAT(reports, ElementsAre("notFound scripted", "cue scripted_cue event 2.5"));

    backend.play("x.mkv");
    backend.pause();
    backend.resume();
    backend.seek(0);
    backend.close();
    EXPECT_THAT(backend.calls(), ElementsAre("connect", "play x.mkv", "pause", "resume", "seek 0", "close"));
}

} // namespace
