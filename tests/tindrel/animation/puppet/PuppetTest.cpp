// The puppet display object: playback by time, requests, markers, events, parts and readiness.
#include "tindrel/animation/puppet/Puppet.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PuppetTestSupport.hpp"
#include "platform/runtime/Clock.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/animation/puppet/ContainerComponent.hpp"
#include "tindrel/animation/puppet/IPuppetFileLoader.hpp"
#include "tindrel/animation/puppet/PixelComponent.hpp"
#include "tindrel/animation/puppet/SlavePuppetComponent.hpp"
#include "tindrel/animation/puppet/SpriteComponent.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"

using namespace tindrel::animation::puppet;
using namespace tindrel::animation::puppet::fixtures;
using platform::display::Event;
using platform::display::EventListener;
using puppetwriter::PuppetWriter;
using testing::ElementsAre;
using tindrel::events::Events;

namespace {

// Milliseconds per update at 30 updates a second. A puppet at 30 frames per second advances one
// frame in this time, and one at 24 advances 0.8.
constexpr double TICK = 1000.0 / 30;

// Turns a description into an object by writing it to bytes and reading those back, so the tests
// play what the file reader produces.
std::shared_ptr<AnimationSet> readSet(const Json& set)
{
    const auto bytes = PuppetWriter::writeAnimationSet(set);
    auto reader = readerOf(bytes);
    return AnimationSet::read(reader);
}

std::shared_ptr<AnimationComponentMap> readMap(const Json& map)
{
    const auto bytes = PuppetWriter::writeComponentMap(map);
    PuppetByteReader reader("test.cmp", bytes);
    return AnimationComponentMap::read(reader);
}

/// A map of empty container parts, one per key.
Json containerMap(const std::vector<std::string>& keys)
{
    // Each definition is named after its key, so an entry maps a key to itself. No requiredFiles
    // are listed here; a test that needs the puppet to wait for files adds them.
    Json definitions = Json::array();
    Json entries = Json::object();
    for (const auto& key : keys) {
        definitions.push_back(Json{{"name", key}, {"kind", "container"}});
        entries[key] = key;
    }
    return Json{{"key", "parts"}, {"definitions", definitions}, {"entries", entries}};
}

// The loop end is the last frame inside the loop, so 10 to 19 is a loop of 10 frames that wraps on
// reaching 20.
Json loopingAnimation(const std::string& name, int frameCount, int loopStart, int loopEnd)
{
    Json anim = animation(name, frameCount, {track("body", {keyframe(0)})});
    anim["loopStart"] = loopStart;
    anim["loopEnd"] = loopEnd;
    return anim;
}

// Gives the tests a game loop on a manual clock, builds puppets from JSON descriptions and
// collects their events as text. Tests usually clear the collected events after play, so that
// their expectations cover just what follows.
class PuppetTest : public ::testing::Test {
protected:
    void SetUp() override { tindrel::Engine::setGameLoop(&loop); }
    void TearDown() override
    {
        // The engine was given a pointer to a member of this fixture, so it must be reset before
        // the fixture is destroyed. The store is emptied as well, since some tests register
        // puppets in it.
        tindrel::Engine::setGameLoop(nullptr);
        tindrel::data::StaticDataManager::dispose();
    }

    // The defaults give a puppet with a single body part that moves one frame per TICK. With no
    // required files in the map, the puppet is ready as soon as it is constructed.
    std::shared_ptr<Puppet> makePuppet(std::vector<Json> animations, const Json& map = containerMap({"body"}),
                                       double fps = 30, std::function<void()> ready = {})
    {
        auto data = PuppetData::fromData("robot", readSet(animationSet("set", std::move(animations))), readMap(map));
        return std::make_shared<Puppet>(data, std::move(ready), fps);
    }

    /// Records the puppet's four events as "TYPE name".
    void listen(Puppet& puppet)
    {
        for (const std::string& type : {Events::PUPPET_STARTED_ANIMATION, Events::PUPPET_COMPLETED_ANIMATION,
                                        Events::PUPPET_COMPLETED_ANIMATION_LOOP, Events::PUPPET_MARKER})
            puppet.addEventListener(type, EventListener::keyed(this, type, [this](Event& e) {
                                        // Marker events carry their name under a different key
                                        // from the three animation events. A missing or null name
                                        // is recorded as "-", which lets a test tell it from a
                                        // real one.
                                        const auto* name = e.data().find(e.type() == Events::PUPPET_MARKER
                                                                             ? "name"
                                                                             : "animationName");
                                        heard.push_back(e.type() + " " +
                                                        (name && !name->isNull() ? name->asString() : "-"));
                                    }));
    }

    // Members are built in this order and destroyed in reverse: the sprite environment is there
    // before the others and outlasts them, and the clock must precede the loop that is constructed
    // from it.
    tindrel::ui::testing::SpriteEnvironment environment;
    platform::runtime::ManualClock clock;
    tindrel::core::GameLoop loop{clock, nullptr, 30, true};
    std::vector<std::string> heard;
};

TEST_F(PuppetTest, AtTwentyFourFramesPerSecondAHoldOfThreeFreezesTheFrameForFourTicks)
{
    Json anim = animation("attack", 40, {track("body", {keyframe(0)})});
    // At 0.8 frames per update the marker on frame 1 is crossed by the second update, which goes
    // from 0.8 to 1.6.
    anim["markers"] = {Json{{"frame", 1}, {"text", "hold:3"}}};
    auto puppet = makePuppet({anim}, containerMap({"body"}), 24);
    int holds = 0;
    puppet->play("attack", {.onHold = [&holds] { ++holds; }});
    std::vector<double> frames;
    for (int tick = 0; tick < 7; ++tick) {
        puppet->onUpdateAfterChildren(TICK);
        frames.push_back(puppet->exactFrame());
    }
    // The puppet stays at 1.6, where the crossing update left it, and is not pulled back to the
    // marker's frame. A hold of 3 costs four updates, the third to the sixth, and the seventh
    // moves on to 2.4.
    const double expected[] = {0.8, 1.6, 1.6, 1.6, 1.6, 1.6, 2.4};
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i], expected[i], 1e-9) << "tick " << i;
    // The callback runs once for each frozen update, not once for the whole hold.
    EXPECT_EQ(holds, 4);
}

TEST_F(PuppetTest, PlaybackWrapsFromTheLoopEndToTheLoopStart)
{
    auto puppet = makePuppet({loopingAnimation("idle", 30, 10, 19)});
    listen(*puppet);
    int loops = 0;
    puppet->play("idle", {.onLoop = [&loops] { ++loops; }});
    heard.clear();

    struct Case {
        double from, elapsedFrames, to;
    };
    // Whole loop lengths of 10 are taken off. 19.5 advances to 20.5 and wraps to 10.5; 45 loses
    // three lengths and lands on 15; 40 loses two and stays at 20; 20 loses one and lands on 10.
    // An elapsed time of 0 still wraps a frame that setFrame put beyond the loop.
    const Case cases[] = {{19.5, 1, 10.5}, {45, 0, 15}, {40, 0, 20}, {20, 0, 10}};
    for (const Case& c : cases) {
        puppet->setFrame(c.from);
        puppet->onUpdateAfterChildren(c.elapsedFrames * TICK);
        EXPECT_NEAR(puppet->exactFrame(), c.to, 1e-9) << c.from;
    }
    // Each of the four updates reports one loop, however many lengths it took off, as with the
    // three taken from 45.
    EXPECT_EQ(loops, 4);
    EXPECT_EQ(heard, std::vector<std::string>(4, Events::PUPPET_COMPLETED_ANIMATION_LOOP + " idle"));
}

TEST_F(PuppetTest, ALoopOfNoLengthAndALoopStartPastItsEndRestartAtTheLoopStart)
{
    // A loop has loopEnd + 1 - loopStart frames, which is 0 for the first pair and -9 for the
    // second, so neither has a length that could be taken off.
    for (const auto& [loopStart, loopEnd] : {std::pair{10, 9}, std::pair{15, 5}}) {
        auto puppet = makePuppet({loopingAnimation("idle", 30, loopStart, loopEnd)});
        listen(*puppet);
        puppet->play("idle");
        heard.clear();
        // The update reaches 13.5 for the first pair and 9.5 for the second, both past the loop
        // end. The fraction is dropped and playback restarts exactly on the loop start.
        puppet->setFrame(loopEnd + 3.5);
        puppet->onUpdateAfterChildren(TICK);
        EXPECT_EQ(puppet->exactFrame(), loopStart);
        // The loop start itself lies past the loop end in both pairs, so even an update of no time
        // loops again and gives the second event.
        puppet->onUpdateAfterChildren(0);
        EXPECT_EQ(puppet->exactFrame(), loopStart);
        EXPECT_EQ(heard.size(), 2u);
    }
}

TEST_F(PuppetTest, PlayingTheCurrentAnimationCompletesItAndStartsItAgain)
{
    auto puppet = makePuppet({animation("idle", 10, {track("body", {keyframe(0)})}), animation("walk", 10)});
    listen(*puppet);
    puppet->play("walk");
    puppet->onUpdateAfterChildren(TICK * 4);
    heard.clear();
    bool completed = false;
    // The completion heard here ends the earlier playback of walk. The callback belongs to the new
    // request, so it must not run for it.
    puppet->play("walk", {.onComplete = [&completed] { completed = true; }});
    EXPECT_THAT(heard, ElementsAre(Events::PUPPET_COMPLETED_ANIMATION + " walk", Events::PUPPET_STARTED_ANIMATION + " walk"));
    EXPECT_EQ(puppet->frame(), 0);
    EXPECT_FALSE(completed);
}

TEST_F(PuppetTest, AnUnknownNamePlaysTheFirstAnimationUnderTheNameAskedFor)
{
    auto puppet = makePuppet({animation("idle", 10), animation("walk", 10)});
    listen(*puppet);
    puppet->play("fly");
    EXPECT_EQ(puppet->currentAnimation(), "idle");
    // The started event carries the requested name although idle is what plays. No request came
    // before this one, and the completion that precedes the start has no name.
    EXPECT_THAT(heard, ElementsAre(Events::PUPPET_COMPLETED_ANIMATION + " -", Events::PUPPET_STARTED_ANIMATION + " fly"));
}

TEST_F(PuppetTest, AQueuedRequestStartsWhenTheLoopingOnePlaysToItsLastFrame)
{
    auto puppet = makePuppet({loopingAnimation("idle", 10, 0, 4), animation("attack", 6)});
    listen(*puppet);
    bool idleCompleted = false;
    puppet->play("idle", {.onComplete = [&idleCompleted] { idleCompleted = true; }});
    puppet->onUpdateAfterChildren(TICK * 3);
    // Unlike play, which switches at once, queue lets the current animation run to its frame
    // count. With a request waiting, idle stops looping: from frame 3 it goes to 6, past its loop
    // end of 4, and the next four frames bring it to 10, where attack takes over.
    puppet->queue("attack");
    heard.clear();
    puppet->onUpdateAfterChildren(TICK * 3);
    EXPECT_EQ(puppet->currentAnimation(), "idle") << "it plays past its loop end";
    EXPECT_EQ(puppet->frame(), 6);
    puppet->onUpdateAfterChildren(TICK * 4);
    EXPECT_EQ(puppet->currentAnimation(), "attack");
    EXPECT_TRUE(idleCompleted);
    EXPECT_THAT(heard,
                ElementsAre(Events::PUPPET_COMPLETED_ANIMATION + " idle", Events::PUPPET_STARTED_ANIMATION + " attack"));
}

TEST_F(PuppetTest, AForcedRequestCompletesOnceAndThenStaysCurrent)
{
    auto puppet = makePuppet({animation("idle", 10), animation("die", 5)});
    listen(*puppet);
    int completions = 0;
    // The last argument makes the request a forced one. Its 5 frames are over after the fifth
    // update, yet the frame counter runs on to 8 and the completion is not reported again.
    puppet->play("die", {.onComplete = [&completions] { ++completions; }}, true);
    heard.clear();
    for (int tick = 0; tick < 8; ++tick)
        puppet->onUpdateAfterChildren(TICK);
    EXPECT_EQ(completions, 1);
    EXPECT_THAT(heard, ElementsAre(Events::PUPPET_COMPLETED_ANIMATION + " die"));
    EXPECT_EQ(puppet->frame(), 8);
    EXPECT_EQ(puppet->currentAnimation(), "die");
    // The forced animation has already completed, so the queued one starts on the very next update
    // instead of waiting for another end.
    puppet->queue("idle");
    puppet->onUpdateAfterChildren(TICK);
    EXPECT_EQ(puppet->currentAnimation(), "idle");
}

TEST_F(PuppetTest, MarkersCrossedInOneUpdateActInFrameOrder)
{
    Json anim = animation("attack", 20, {track("body", {keyframe(0)})});
    anim["markers"] = {Json{{"frame", 0}, {"text", "never"}}, Json{{"frame", 2}, {"text", "@windup"}},
                       Json{{"frame", 4}, {"text", "contact:left"}}, Json{{"frame", 9}, {"text", "late"}}};
    auto puppet = makePuppet({anim});
    listen(*puppet);
    puppet->play("attack");
    heard.clear();
    // A single update goes from frame 0 to 5 and passes the markers on 2 and 4. The one on the
    // starting frame is not reported, and the one on 9 is not reached. The heard names drop the
    // leading @ and whatever follows the colon.
    puppet->onUpdateAfterChildren(TICK * 5);
    EXPECT_THAT(heard, ElementsAre(Events::PUPPET_MARKER + " windup", Events::PUPPET_MARKER + " contact"));
}

TEST_F(PuppetTest, AnIndefiniteHoldLastsUntilARequestIsQueued)
{
    Json anim = animation("taunt", 6, {track("body", {keyframe(0)})});
    anim["markers"] = {Json{{"frame", 1}, {"text", "hold"}}};
    auto puppet = makePuppet({anim, animation("idle", 10)});
    puppet->play("taunt");
    for (int tick = 0; tick < 10; ++tick)
        puppet->onUpdateAfterChildren(TICK);
    // The first update reaches the marker on frame 1, and the other nine leave the puppet there;
    // the hold keeps its special value instead of counting down.
    EXPECT_EQ(puppet->frame(), 1);
    EXPECT_EQ(puppet->hold(), Puppet::HOLD_INDEFINITE);
    puppet->queue("idle");
    // One update releases the hold; five more reach the frame count.
    for (int tick = 0; tick < 5; ++tick)
        puppet->onUpdateAfterChildren(TICK);
    // After the releasing update, four more have moved the puppet from frame 1 to 5, one short of
    // its 6 frames.
    EXPECT_EQ(puppet->currentAnimation(), "taunt");
    puppet->onUpdateAfterChildren(TICK);
    EXPECT_EQ(puppet->currentAnimation(), "idle");
}

TEST_F(PuppetTest, PartsAreSortedByLayerAndThoseTheAnimationDoesNotMoveLeaveTheDisplayList)
{
    // The second argument of keyframe is the layer. The back part moves from layer 1 to 5 on frame
    // 2, while front and side share layer 3 to show how ties are ordered. No animation has a track
    // for spare.
    const Json idle = animation("idle", 4,
                                {track("back", {keyframe(0, 1), keyframe(2, 5)}), track("front", {keyframe(0, 3)}),
                                 track("side", {keyframe(0, 3)})});
    const Json wave = animation("wave", 4, {track("front", {keyframe(0, 0)})});
    auto puppet = makePuppet({idle, wave}, containerMap({"back", "front", "side", "spare"}));
    ASSERT_TRUE(puppet->puppetReady());
    puppet->play("idle");
    // Reads the layers in display order. The cast is to a reference, so a child that is not a
    // component throws instead of being skipped.
    const auto order = [&puppet] {
        std::vector<int> layers;
        for (int i = 0; i < puppet->numChildren(); ++i)
            layers.push_back(dynamic_cast<IComponent&>(*puppet->getChildAt(i)).layer());
        return layers;
    };
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 3}));
    // Kept just to compare identity: once back has moved to the end, side should have gone from
    // place 2 to place 1, still behind front.
    const auto* side = puppet->getChildAt(2).get();
    puppet->onUpdateAfterChildren(TICK * 2);
    EXPECT_EQ(order(), (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(puppet->getChildAt(1).get(), side) << "equal layers keep their order";
    EXPECT_EQ(puppet->getComponent("spare")->index(), Animation::COMPONENT_INDEX_NONE);

    puppet->play("wave");
    EXPECT_EQ(puppet->numChildren(), 1);
    EXPECT_EQ(puppet->getChildAt(0).get(), &puppet->getComponent("front")->displayObject());
    // Leaving the display list does not dispose a part, so a later animation can show it again.
    EXPECT_FALSE(puppet->getComponent("back")->displayObject().isDisposed());

    const auto front = puppet->getComponent("front");
    // Replacing a part disposes the old one, in contrast to an animation that merely leaves it
    // out. A null replacement also leaves the key without a component.
    puppet->replaceComponent("front", nullptr);
    EXPECT_TRUE(front->displayObject().isDisposed());
    EXPECT_EQ(puppet->getComponent("front"), nullptr);
    EXPECT_EQ(puppet->numChildren(), 0);

    auto replacement = std::make_shared<ContainerComponent>();
    puppet->replaceComponent("front", replacement);
    EXPECT_FALSE(replacement->visible()) << "hidden until the next update";
    // An update of no time is enough: it applies the current keyframe to the new part and shows it
    // without moving playback.
    puppet->onUpdateAfterChildren(0);
    EXPECT_TRUE(replacement->visible());
}

TEST_F(PuppetTest, ApplyingAMapByNamesSwapsOnlyTheNamedKeysThatItDefines)
{
    auto puppet = makePuppet({animation("idle", 10, {track("fistLeft", {keyframe(0, 2)}), track("head", {keyframe(0)})})},
                             containerMap({"fistLeft", "head"}));
    puppet->play("idle");
    const auto head = puppet->getComponent("head");
    const auto equipment = readMap(Json{{"key", "claw"},
                                        {"definitions", {Json{{"name", "claw"}, {"kind", "pixel"}, {"scale", 0.5}}}},
                                        {"entries", Json::object()}});
    // The pairs go from a key of the puppet to a definition name in the given map, so that map's
    // empty entries do not matter. The name "nothing" has no definition, and head therefore keeps
    // its component.
    puppet->applyComponentMapByMap(*equipment, {{"fistLeft", "claw"}, {"head", "nothing"}});
    const auto claw = std::dynamic_pointer_cast<PixelComponent>(puppet->getComponent("fistLeft"));
    ASSERT_NE(claw, nullptr);
    EXPECT_EQ(claw->index(), 0) << "it takes the track of its key";
    EXPECT_EQ(puppet->getComponent("head"), head);
    // The swap assigns the track index at once, while visibility and the layer of 2 from the
    // keyframe are checked after an update.
    puppet->onUpdateAfterChildren(0);
    EXPECT_TRUE(claw->visible());
    EXPECT_EQ(claw->layer(), 2);
}

TEST_F(PuppetTest, ASlavePartShowsTheFramesItsKeyframesName)
{
    const Json gearSet = animationSet(
        "gear_set", {animation("spin", 20, {track("tooth", {keyframe(0, 0, 1), keyframe(5, 0, 2), keyframe(12, 0, 3)})})});
    // The slave definition names its puppet by key, and the store is where that key is looked up,
    // so the gear must be registered before the puppet that uses it is built.
    tindrel::data::StaticDataManager::instance().addParsedStaticData(
        tindrel::data::StaticDataClass::of<PuppetData>(),
        PuppetData::fromData("gear", readSet(gearSet), readMap(containerMap({"tooth"}))));

    Json cog = track("cog", {keyframe(0), keyframe(1), keyframe(2)});
    // The user data of a slave part's keyframe selects the frame that the slave shows. The cog's
    // frames 0, 1 and 2 thus show the gear's frames 0, 5 and 12, where the tooth stands at x 1, 2
    // and 3.
    cog["keyframes"][1]["userData"] = 5;
    cog["keyframes"][2]["userData"] = 12;
    const Json map{{"key", "parts"},
                   {"definitions", {Json{{"name", "gear"}, {"kind", "slave"}, {"puppet", "gear"}}}},
                   {"entries", {{"cog", "gear"}}}};
    auto puppet = makePuppet({animation("run", 10, {cog})}, map);
    puppet->play("run");
    auto slave = std::dynamic_pointer_cast<SlavePuppetComponent>(puppet->getComponent("cog"));
    ASSERT_NE(slave, nullptr);
    std::vector<int> frames;
    std::vector<double> teeth;
    for (int tick = 0; tick < 3; ++tick) {
        // The values are read before each update, so the first pair shows what play alone has
        // already applied.
        frames.push_back(slave->frame());
        teeth.push_back(dynamic_cast<ContainerComponent&>(*slave->getChildAt(0)).x());
        puppet->onUpdateAfterChildren(TICK);
    }
    EXPECT_THAT(frames, ElementsAre(0, 5, 12));
    EXPECT_THAT(teeth, ElementsAre(1, 2, 3));
}

TEST_F(PuppetTest, AMissingSlavePuppetLeavesItsPartEmptyAndWarnsOnce)
{
    const Json map{{"key", "parts"},
                   {"definitions", {Json{{"name", "gear"}, {"kind", "slave"}, {"puppet", "lost_gear"}}}},
                   {"entries", {{"cogLeft", "gear"}, {"cogRight", "gear"}}}};
    // Both keys use the same definition, so two container parts are made in place of the slave but
    // the warning appears once.
    auto puppet = makePuppet({animation("run", 10, {track("cogLeft", {keyframe(0)})})}, map);
    EXPECT_NO_THROW(puppet->onUpdateAfterChildren(TICK));
    EXPECT_NE(std::dynamic_pointer_cast<ContainerComponent>(puppet->getComponent("cogLeft")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ContainerComponent>(puppet->getComponent("cogRight")), nullptr);
    const auto warnings = std::count_if(environment.lines.begin(), environment.lines.end(), [](const std::string& l) {
        return l.find("Missing puppet data for slave part gear: lost_gear") != std::string::npos;
    });
    EXPECT_EQ(warnings, 1);
}

TEST_F(PuppetTest, ASlavePartThatWouldHoldItsOwnPuppetStaysEmpty)
{
    const Json map{{"key", "loop_parts"},
                   {"definitions", {Json{{"name", "self"}, {"kind", "slave"}, {"puppet", "loop"}}}},
                   {"entries", {{"inner", "self"}}}};
    const auto data =
        PuppetData::fromData("loop", readSet(animationSet("set", {animation("spin", 10)})), readMap(map));
    tindrel::data::StaticDataManager::instance().addParsedStaticData(tindrel::data::StaticDataClass::of<PuppetData>(),
                                                                     data);
    // The data is in the store by now, so the inner part can find the very puppet it belongs to.
    // Nesting stops one level down, where the slave's own inner part becomes a plain container;
    // without a stop, construction would not end.
    auto puppet = std::make_shared<Puppet>(data);
    // The puppet holds its slave, whose own slave part would be the same puppet again.
    const auto slave = std::dynamic_pointer_cast<SlavePuppetComponent>(puppet->getComponent("inner"));
    ASSERT_NE(slave, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ContainerComponent>(slave->getComponent("inner")), nullptr);
    EXPECT_THAT(environment.lines,
                testing::Contains(testing::HasSubstr("Slave part self would hold its own puppet: loop")));
}

TEST_F(PuppetTest, ASpriteDefinitionWithAMissingTextureBecomesAnEmptyPart)
{
    // Only the body texture is registered, so the hat's lookup fails while the torso still becomes
    // a sprite.
    environment.assets->add("robot:body", 40, 20);
    const Json map{{"key", "parts"},
                   {"definitions",
                    {Json{{"name", "body"}, {"kind", "sprite"}, {"texture", "robot:body"}},
                     Json{{"name", "hat"}, {"kind", "sprite"}, {"texture", "robot:hat"}}}},
                   {"entries", {{"torso", "body"}, {"head", "hat"}}}};
    auto puppet = makePuppet({animation("idle", 10)}, map);
    EXPECT_NE(std::dynamic_pointer_cast<SpriteComponent>(puppet->getComponent("torso")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ContainerComponent>(puppet->getComponent("head")), nullptr);
}

TEST_F(PuppetTest, APuppetWithoutAComponentMapBecomesReadyWithNoPartsAndWarns)
{
    auto data = PuppetData::fromData("bare", readSet(animationSet("set", {animation("idle", 10)})), nullptr);
    auto puppet = std::make_shared<Puppet>(data);
    EXPECT_TRUE(puppet->puppetReady());
    EXPECT_EQ(puppet->numChildren(), 0);
    // No play call was made: a new puppet starts with its first animation, even when it has no
    // parts to move.
    EXPECT_EQ(puppet->currentAnimation(), "idle");
    EXPECT_THAT(environment.lines, testing::Contains(testing::HasSubstr("Puppet bare has no component map")));

    // With neither animations nor a map there is nothing to fall back on, so play and update must
    // cope with having no current animation.
    auto empty = std::make_shared<Puppet>(PuppetData::fromData("empty", nullptr, nullptr));
    EXPECT_NO_THROW(empty->play("idle"));
    EXPECT_NO_THROW(empty->onUpdateAfterChildren(TICK));
    EXPECT_EQ(empty->currentAnimation(), std::nullopt);
}

TEST_F(PuppetTest, TheReadyCallbackRunsAtTheStartOfALaterTickAndNotAfterDisposal)
{
    int ready = 0;
    auto puppet = makePuppet({animation("idle", 10)}, containerMap({"body"}), 30, [&ready] { ++ready; });
    EXPECT_TRUE(puppet->puppetReady());
    // The puppet is ready as soon as it is built, but its callback goes through the game loop and
    // so does not run inside the constructor.
    EXPECT_EQ(ready, 0);
    // Queued between ticks, it runs at the start of the tick after the next.
    loop.tick();
    EXPECT_EQ(ready, 0);
    loop.tick();
    EXPECT_EQ(ready, 1);

    auto disposed = makePuppet({animation("idle", 10)}, containerMap({"body"}), 30, [&ready] { ++ready; });
    disposed->dispose();
    // Two ticks are needed because a callback that was still queued would not run before the
    // second; a single tick would prove nothing.
    loop.tick();
    loop.tick();
    EXPECT_EQ(ready, 1);
}

// Reports files as not loaded and keeps the callbacks instead of running them, so a test decides
// when loading ends. Owners and callbacks are stored in the same order, so an index refers to the
// same request in both.
class PendingLoader : public IPuppetFileLoader {
public:
    bool isLoaded(const std::string&) override { return false; }
    void load(const std::vector<std::string>&, const void* owner, std::function<void()> onLoaded) override
    {
        owners.push_back(owner);
        pending.push_back(std::move(onLoaded));
    }
    // The callback stays in the pending list, which lets a test run it even after its owner has
    // cancelled.
    void unRegisterLoad(const void* owner) override { cancelled.push_back(owner); }

    std::vector<const void*> owners, cancelled;
    std::vector<std::function<void()>> pending;
};

TEST_F(PuppetTest, APuppetBecomesReadyWhenItsFilesHaveLoadedAndPlaysWhatWasAskedBefore)
{
    auto loader = std::make_shared<PendingLoader>();
    // The loader is installed for all puppets, not passed to one, so it has to be in place before
    // they are built and is taken out again further down.
    IPuppetFileLoader::install(loader);
    Json map = containerMap({"body"});
    map["requiredFiles"] = {"textures/robot.xml"};
    auto puppet = makePuppet({animation("idle", 10), animation("walk", 10)}, map);
    auto disposed = makePuppet({animation("idle", 10)}, map);
    EXPECT_FALSE(puppet->puppetReady());
    // The request is made before there are any parts, and the puppet has to remember it until its
    // files are loaded.
    puppet->play("walk");
    puppet->onUpdateAfterChildren(TICK);
    EXPECT_EQ(puppet->numChildren(), 0);
    disposed->dispose();
    EXPECT_THAT(loader->cancelled, ElementsAre(disposed.get()));

    ASSERT_EQ(loader->pending.size(), 2u);
    loader->pending[0]();
    // This callback belongs to the disposed puppet. Running it late must neither fail nor make
    // that puppet ready.
    loader->pending[1]();
    IPuppetFileLoader::install(nullptr);
    EXPECT_TRUE(puppet->puppetReady());
    EXPECT_EQ(puppet->currentAnimation(), "walk");
    EXPECT_FALSE(disposed->puppetReady());
}

TEST_F(PuppetTest, MovingAGuideMovesItInEveryAnimationThatHasIt)
{
    Json first = animation("idle", 10);
    first["guides"] = {Json{{"name", "reach"}, {"start", {0, 0}}, {"end", {10, 0}}}};
    Json second = first;
    second["name"] = "walk";
    auto puppet = makePuppet({first, second, animation("rest", 4)});
    // Only the start point is given, and the missing end leaves that point alone. As the guide
    // starts at 0, 0, moving it to 5, 5 reads as a translation of 5, 5.
    puppet->moveGuidePoints("reach", platform::display::Point{5, 5}, std::nullopt);
    int moved = 0;
    for (const auto& anim : puppet->puppetData()->animations()) {
        if (const auto guide = anim->getGuide("reach")) {
            EXPECT_EQ(guide->translation(), (platform::display::Point{5, 5}));
            ++moved;
        }
    }
    // The animation named rest has no such guide and is passed over. The count also makes the test
    // fail if no guide was found, which the loop alone would not notice.
    EXPECT_EQ(moved, 2);
}

TEST_F(PuppetTest, DisposingHidesEveryPartAndLaterUpdatesDoNothing)
{
    auto puppet = makePuppet({animation("idle", 10, {track("body", {keyframe(0)})})}, containerMap({"body", "spare"}));
    puppet->play("idle");
    // Both parts are fetched before disposal, so the test's own pointers keep them alive to be
    // inspected afterwards.
    const auto body = puppet->getComponent("body");
    const auto spare = puppet->getComponent("spare");
    // Without this check the later one could pass on a part that had not been visible in the first
    // place.
    ASSERT_TRUE(body->displayObject().visible());
    puppet->dispose();
    EXPECT_FALSE(body->displayObject().visible());
    EXPECT_TRUE(body->displayObject().isDisposed());
    EXPECT_TRUE(spare->displayObject().isDisposed()) << "a part off the display list is disposed too";
    EXPECT_NO_THROW(puppet->onUpdateAfterChildren(TICK));
    EXPECT_NO_THROW(puppet->play("idle"));
}

} // namespace
