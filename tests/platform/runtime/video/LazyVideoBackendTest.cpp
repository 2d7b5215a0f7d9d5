// The stand-in that makes a video backend on the first play, and the decoders' module it opens.
#include "platform/runtime/video/LazyVideoBackend.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/UncaughtErrors.hpp"
#include "platform/runtime/video/VideoModule.hpp"
#include "support/FakeVideoBackend.hpp"

using platform::runtime::ManualClock;
using platform::runtime::video::CuePoint;
using platform::runtime::video::IVideoBackend;
using platform::runtime::video::LazyVideoBackend;
using platform::runtime::video::VideoModule;
using platform::runtime::video::VideoNotice;
using support::FakeVideoBackend;
using testing::ElementsAre;

namespace {

// Both handlers write into one list, so ElementsAre checks the order in which statuses and cue
// points arrive as well as their content. Tests count calls of their factory in made.
class LazyVideoBackendTest : public testing::Test {
protected:
    // The handlers capture the fixture. Each backend is a local of the test body and is gone
    // before the list it writes to.
    void listen(IVideoBackend& backend)
    {
        backend.setStatusHandler([this](const VideoNotice& n) {
            reports.push_back(std::string(statusName(n.status)) + (n.detail.empty() ? "" : " " + n.detail));
        });
        backend.setCuePointHandler([this](const CuePoint& cue) { reports.push_back("cue " + cue.name); });
    }
    // The time is absolute, not a step. The clock must be set first, because update() works out
    // what is due from it.
    void at(IVideoBackend& backend, std::int64_t millis)
    {
        clock.set(millis);
        backend.update();
    }

    ManualClock clock;
    std::vector<std::string> reports;
    int made = 0;
};

TEST_F(LazyVideoBackendTest, TheBackendIsMadeOnTheFirstPlayAndTakesTheHandlersAndThePictureSetting)
{
    FakeVideoBackend* fake = nullptr;
    // The fixture's backend owns the fake; the raw pointer kept here only lets the test look
    // inside it and is valid while that owner lives.
    LazyVideoBackend backend([&] {
        ++made;
        auto next = std::make_unique<FakeVideoBackend>(clock);
        // The clip lasts one second with a cue at 0.5, so the update at 600 ms passes the cue and
        // the one at 1100 ms passes the end.
        next->addFile("intro.mkv", {.duration = 1, .cuePoints = {CuePoint{"half", "event", 0.5, {}}}});
        fake = next.get();
        return next;
    });
    listen(backend);
    backend.setShowsPictures(false);
    backend.connect();
    at(backend, 0);
    EXPECT_EQ(made, 0);
    EXPECT_THAT(reports, ElementsAre("success"));
    EXPECT_FALSE(backend.isOpen());
    EXPECT_EQ(backend.currentFrame(), nullptr);

    backend.play("intro.mkv");
    // A second play must reach the same backend, not make another.
    backend.play("intro.mkv");
    ASSERT_EQ(made, 1);
    EXPECT_FALSE(fake->showsPictures());
    EXPECT_THAT(fake->calls(), ElementsAre("play intro.mkv", "play intro.mkv"));
    at(backend, 0);
    at(backend, 600);
    at(backend, 1100);
    EXPECT_THAT(reports, ElementsAre("success", "start", "cue half", "stop"));
    EXPECT_TRUE(backend.ended());
}

TEST_F(LazyVideoBackendTest, ABackendThatCannotBeMadeGivesNotFoundWithTheReasonOnEveryPlay)
{
    // The return type is spelled out because a body that only throws would be deduced as void.
    LazyVideoBackend backend([&]() -> std::unique_ptr<IVideoBackend> {
        ++made;
        throw std::runtime_error("no decoders here");
    });
    listen(backend);
    backend.play("intro.mkv");
    backend.close(); // a play closed before the update reports nothing
    backend.play("intro.mkv");
    at(backend, 0);
    backend.play("intro.mkv");
    at(backend, 100);
    // Three plays ask the factory once: the failure is remembered and its reason repeated.
    EXPECT_EQ(made, 1);
    EXPECT_THAT(reports, ElementsAre("notFound Video playback is unavailable: no decoders here",
                                     "notFound Video playback is unavailable: no decoders here"));
    EXPECT_FALSE(backend.isOpen());
    EXPECT_TRUE(backend.soundTrack().empty());
}

TEST_F(LazyVideoBackendTest, TheModuleOfTheBuildMakesABackendThatConnectsAndReportsAMissingFile)
{
    std::unique_ptr<IVideoBackend> backend = VideoModule::makeBackend(clock);
    ASSERT_NE(backend, nullptr);
    listen(*backend);
    backend->connect();
    backend->play("no-such-clip.mkv");
    // One update delivers both notices, in the order of the calls.
    at(*backend, 0);
    EXPECT_THAT(reports, ElementsAre("success", "notFound Video file not found: no-such-clip.mkv"));
    // A handler's exception reaches the program's own boundary through the module.
    int handled = 0;
    platform::runtime::UncaughtErrors::setHandler([&](const std::exception&) { return ++handled > 0; });
    backend->setStatusHandler([](const VideoNotice&) { throw std::runtime_error("handler fault"); });
    backend->connect();
    at(*backend, 10);
    // The handler refers to the local counter, so it must be removed before the test returns.
    platform::runtime::UncaughtErrors::clearHandler();
    EXPECT_EQ(handled, 1);
}

} // namespace
