/*
 * Checks a sound output that puts off creating the real one until the first sound is loaded. The
 * first test gives it a factory that returns a scripted fake, then follows loading, playing,
 * volume and end notices through to that fake. The second gives it a factory that throws, and
 * checks that the error reaches the report callback once while later calls still get answers.
 */
#include "platform/runtime/sound/LazySoundBackend.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "support/FakeSoundBackend.hpp"

using platform::runtime::DataError;
using platform::runtime::Error;
using platform::runtime::sound::ISoundBackend;
using platform::runtime::sound::LazySoundBackend;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

TEST(LazySoundBackendTest, OpensItsOutputOnTheFirstLoadAndThenPlaysThroughIt)
{
    int opens = 0;
    support::FakeSoundBackend* fake = nullptr; // owned by the lazy output once opened
    LazySoundBackend backend([&] {
        ++opens;
        auto made = std::make_unique<support::FakeSoundBackend>();
        made->addFile("hit.wav", 100);
        // Taken before ownership moves out with the return, so the test can still advance the fake
        // and read its log.
        fake = made.get();
        return made;
    });

    // Nothing is known before a load, and asking opens nothing.
    EXPECT_EQ(backend.play(1, 0, 1, 0, [] {}), 0u);
    EXPECT_EQ(backend.soundLength(1), 0);
    EXPECT_EQ(backend.position(1), 0);
    backend.setVolume(1, 0.5, 0);
    backend.stop(1);
    backend.pump();
    EXPECT_FALSE(backend.isOpen());
    EXPECT_EQ(opens, 0);

    const auto sound = backend.loadSound("hit.wav");
    EXPECT_TRUE(backend.isOpen());
    ASSERT_EQ(opens, 1);
    EXPECT_EQ(backend.soundLength(sound), 100);
    int ends = 0;
    const auto channel = backend.play(sound, 20, 0.5, 0, [&] { ++ends; });
    ASSERT_NE(channel, 0u);
    fake->advance(30);
    // Started at 20 ms and advanced by 30, so it stands at 50; the next 50 ms reach the end at
    // 100.
    EXPECT_EQ(backend.position(channel), 50);
    backend.setVolume(channel, 0.25, -1);
    EXPECT_EQ(fake->playing().at(0).volume, 0.25);
    fake->advance(50);
    backend.pump();
    EXPECT_EQ(ends, 1);

    // The opened output stays, with its own load errors.
    EXPECT_THAT([&] { backend.loadSound("missing.wav"); },
                ThrowsMessage<DataError>(StrEq("File not found: missing.wav")));
    EXPECT_EQ(opens, 1);
    EXPECT_THAT(fake->loads(), ElementsAre("hit.wav", "missing.wav"));
}

TEST(LazySoundBackendTest, AnOutputThatCannotOpenIsReportedOnceAndTheRunGoesOnSilent)
{
    int opens = 0;
    std::vector<std::string> reports;
    LazySoundBackend backend(
        [&]() -> std::unique_ptr<ISoundBackend> {
            ++opens;
            throw Error("The audio device could not be opened: no device");
        },
        [&](const Error& e) { reports.push_back(e.what()); });

    const auto first = backend.loadSound("hit.wav");
    const auto second = backend.loadSound("theme.ogg");
    // Without a device, loads still give nonzero, distinct ids, while play() returns 0 and the
    // length is 0.
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(backend.play(first, 0, 1, 0, [] {}), 0u);
    EXPECT_EQ(backend.soundLength(first), 0);
    // A failed attempt counts as open too, which is why the second load did not call the factory
    // again.
    EXPECT_TRUE(backend.isOpen());
    EXPECT_EQ(opens, 1);
    EXPECT_THAT(reports, ElementsAre("The audio device could not be opened: no device"));
}

} // namespace
