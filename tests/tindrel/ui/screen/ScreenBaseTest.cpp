/*
 * Checks how a ScreenBase is configured from a layout record and how it behaves when it arrives,
 * is covered, is uncovered and is disposed. setupFromLayout turns keys into flags, sound files and
 * transition objects, and pushes and pops through the manager then trigger sounds and alignment.
 * Sounds go through a global AudioManager on a fake backend, whose list of started sounds the
 * tests read. Stage resizes arrive over the GlobalEventBus.
 */
#include "tindrel/ui/screen/ScreenBase.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "support/FakeSoundBackend.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/sound/ISoundLookup.hpp"
#include "tindrel/core/sound/Sound.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"
#include "tindrel/ui/transition/TransitionFade.hpp"
#include "tindrel/ui/transition/TransitionSlide.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::AudioManager;
using tindrel::ui::screen::ScreenBase;
using tindrel::ui::testing::ScreenWorld;
using tindrel::ui::transition::TransitionFade;
using tindrel::ui::transition::TransitionSlide;

namespace {

/// The loaded sounds, as the asset manager would hold them.
class LoadedSounds : public tindrel::core::sound::ISoundLookup {
  public:
    // An unknown name gives null and adds no entry, as operator[] would.
    std::shared_ptr<tindrel::core::sound::Sound> getSound(const std::string& name) override
    {
        const auto it = loaded.find(name);
        return it == loaded.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<tindrel::core::sound::Sound>> loaded;
};

class ScreenBaseTest : public ScreenWorld, public testing::Test {
  protected:
    // Each file is registered with the backend before Sound::load asks for it. The backend and the
    // lookup are members, so both exist before this body runs.
    ScreenBaseTest()
    {
        for (const char* path : {"sfx/in.mp3", "sfx/out.mp3"}) {
            backend->addFile(path, 300);
            sounds->loaded[path] = tindrel::core::sound::Sound::load(backend, path);
        }
        AudioManager::Setup setup;
        setup.backend = backend;
        setup.soundLookup = sounds;
        AudioManager::createInstance(setup);
    }
    // The instance is global, so it would otherwise carry this test's backend into the next one.
    ~ScreenBaseTest() override { AudioManager::destroyInstance(); }

    // Lists the paths in the order they were started, including those from earlier steps of the
    // same test.
    std::vector<std::string> played() const
    {
        std::vector<std::string> paths;
        for (const auto& pass : backend->started())
            paths.push_back(pass.path);
        return paths;
    }

    std::shared_ptr<support::FakeSoundBackend> backend = std::make_shared<support::FakeSoundBackend>();
    std::shared_ptr<LoadedSounds> sounds = std::make_shared<LoadedSounds>();
};

/// Stands in for the layout that built a screen: counts its resizes.
class CountingLayout : public tindrel::ui::ISpriteLayout {
  public:
    void addItemToAlign(tindrel::ui::SpriteBase&) override {}
    void removeItemToAlign(tindrel::ui::SpriteBase&) override {}
    void alignItems() override {}
    void resize() override { ++resizes; }
    void dispose() override {}

    int resizes = 0;
};

const char* FADE = "com.quorvane.tindrel.ui.transition.TransitionFade";
const char* SLIDE = "com.quorvane.tindrel.ui.transition.TransitionSlide";

} // namespace

// In the args, <this> stands for the screen itself and panel for the child named widget_panel,
// which has to be attached before setupFromLayout looks it up.
TEST_F(ScreenBaseTest, LayoutKeysSetTheFlagsSoundsAndTransitionsOnCopiesOfTheDescriptors)
{
    const auto screen = std::make_shared<ScreenBase>();
    auto child = std::make_shared<tindrel::ui::SpriteBase>();
    child->setName("widget_panel");
    screen->addChild(child);
    const Value item = Value::parse(std::string(R"({"id": "s", "isModal": true, "playTransitionSoundOnce": false,
        "transitionInSoundFile": "sfx/in.mp3",
        "transitionIn": {"classType": ")") + FADE + R"(", "args": ["<this>", 0.5, true]},
        "transitionOut": {"classType": ")" + SLIDE + R"(", "args": ["panel", 0.6, "easeOutBack", 0, 0, 800, 0],
                          "properties": {"blocksOthers": false}}})");
    // Resolving those names means replacing args with objects; comparing with this clone shows
    // that the record itself was not written to.
    const Value before = item.clone();

    screen->setupFromLayout(item);
    EXPECT_TRUE(screen->isModal);
    EXPECT_FALSE(screen->playTransitionSoundOnce);
    EXPECT_EQ(screen->inSoundFile(), "sfx/in.mp3");
    EXPECT_EQ(screen->outSoundFile(), "");
    const auto in = std::dynamic_pointer_cast<TransitionFade>(screen->inTransition());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->target(), screen);
    const auto out = std::dynamic_pointer_cast<TransitionSlide>(screen->outTransition());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->target(), child);
    EXPECT_EQ(out->transition(), "easeOutBack");
    // This value comes from the descriptor's properties, not its args, so it shows that both are
    // applied.
    EXPECT_FALSE(out->blocksOtherTransitions());
    EXPECT_EQ(item, before) << "the shared layout record stays as it was";
    EXPECT_TRUE(screen->initialized());

    // Disposal takes the transitions along.
    screen->dispose();
    EXPECT_EQ(screen->inTransition(), nullptr);
    // The local pointer still holds the fade, so its cleared target can be checked after the
    // screen has let go of it.
    EXPECT_EQ(in->target(), nullptr);
}

// A descriptor whose class is not a transition leaves the transition null, as does a null
// descriptor, but a missing args list throws.
TEST_F(ScreenBaseTest, TransitionDescriptorsThatBuildNoTransitionOrHaveNoArgs)
{
    const auto noTransition = std::make_shared<ScreenBase>();
    noTransition->setupFromLayout(Value::parse(
        R"({"id": "s", "transitionIn": {"classType": "com.quorvane.tindrel.ui.SpriteBase", "args": []},
            "transitionOut": null})"));
    EXPECT_EQ(noTransition->inTransition(), nullptr);
    EXPECT_EQ(noTransition->outTransition(), nullptr);

    const auto noArgs = std::make_shared<ScreenBase>();
    // The expected message ends with the screen's name, so it is set first.
    noArgs->setName("widget_s");
    EXPECT_THAT([&] { noArgs->setupFromLayout(Value::parse(std::string(R"({"id": "s", "transitionIn": {"classType": ")") +
                                                           FADE + R"("}})")); },
                ThrowsMessage<Error>(StrEq("Screen transition descriptor has no \"args\" list: transitionIn of widget_s")));
}

// The first push plays the in sound, then each of the two rounds plays out when over covers the
// screen and in when over leaves. Repeating gives in, out, in, out, in; playing once leaves just
// the first in and out.
TEST_F(ScreenBaseTest, TransitionSoundsPlayOnceUnlessAskedToRepeat)
{
    for (const bool once : {true, false}) {
        SCOPED_TRACE(once ? "once" : "every time");
        // The backend's list also holds the sounds of the earlier pass, so this pass reads from
        // here on.
        const std::size_t before = played().size();
        const auto covered = screen("covered");
        covered->setInSoundFile("sfx/in.mp3");
        covered->setOutSoundFile("sfx/out.mp3");
        covered->playTransitionSoundOnce = once;
        manager().pushScreen("SCREEN_LAYER_GAME", covered);
        for (int i = 0; i < 2; ++i) {
            manager().pushScreen("SCREEN_LAYER_GAME", screen("over"));
            manager().popScreen("SCREEN_LAYER_GAME");
        }
        // Each call to played returns a new vector, so one copy is kept for both iterators below.
        const std::vector<std::string> all = played();
        const std::vector<std::string> now(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        if (once)
            EXPECT_THAT(now, ElementsAre("sfx/in.mp3", "sfx/out.mp3"));
        else
            EXPECT_THAT(now, ElementsAre("sfx/in.mp3", "sfx/out.mp3", "sfx/in.mp3", "sfx/out.mp3", "sfx/in.mp3"));
        // Popping comes after the sounds were read, so nothing played on this exit counts, and it
        // empties the layer for the next pass.
        manager().popAllScreens("SCREEN_LAYER_GAME");
    }
}

// Centred horizontally gives (1280 - 200) / 2 = 540, and at the bottom 800 - 100 = 700.
TEST_F(ScreenBaseTest, ArrivingScreenIsAlignedWithinTheScreen)
{
    const auto dialog = screen("dialog");
    dialog->addChild(std::make_shared<platform::display::Quad>(200, 100));
    dialog->setHAlignment("center");
    dialog->setVAlignment("bottom");
    manager().pushScreen("SCREEN_LAYER_DIALOG", dialog);
    EXPECT_EQ(dialog->x(), 540);
    EXPECT_EQ(dialog->y(), 700);
}

TEST_F(ScreenBaseTest, AStageResizeResizesTheLayoutThatBuiltTheScreen)
{
    // The test's own pointer keeps the layout alive after the screen is disposed, so its count can
    // still be read. A listener left on the bus would raise it to 2.
    const auto layout = std::make_shared<CountingLayout>();
    const auto s = screen("s");
    s->setTopLayout(layout);
    s->init();
    tindrel::events::GlobalEventBus::dispatchEventWith(platform::display::Event::RESIZE);
    EXPECT_EQ(layout->resizes, 1);

    s->dispose();
    tindrel::events::GlobalEventBus::dispatchEventWith(platform::display::Event::RESIZE);
    EXPECT_EQ(layout->resizes, 1) << "a disposed screen no longer listens";
}
