// Keyframe lookup, guides, the puppeteer and component maps.
#include <cmath>
#include <numbers>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PuppetTestSupport.hpp"
#include "tindrel/animation/puppet/AnimationComponentMap.hpp"
#include "tindrel/animation/puppet/AnimationSet.hpp"
#include "tindrel/animation/puppet/IPuppetFileLoader.hpp"
#include "tindrel/animation/puppet/Puppeteer.hpp"

using namespace tindrel::animation::puppet;
using namespace tindrel::animation::puppet::fixtures;
using platform::display::Matrix;
using platform::display::Point;
using puppetwriter::PuppetWriter;

namespace {

// Builds an animation the way a file would deliver it: the JSON is written to bytes as a set of
// one, then read back. The tests below therefore exercise the writer and the reader as well as the
// model.
std::shared_ptr<Animation> readAnimation(const Json& anim)
{
    const auto bytes = PuppetWriter::writeAnimationSet(animationSet("set", {anim}));
    auto reader = readerOf(bytes);
    // The returned pointer keeps the animation alive after its set is gone; at() throws if the set
    // came back empty.
    return AnimationSet::read(reader)->animations().at(0);
}

TEST(AnimationModelTest, AKeyframeHoldsFromItsFrameToTheNextOnesAndBeyondTheLast)
{
    // The animation has 10 frames, but the loop asks for 13, so frames 10 to 12 lie past its end
    // and still answer with keyframe 9.
    const auto anim = readAnimation(animation("a", 10, {track("arm", {keyframe(0), keyframe(5), keyframe(9)})}));
    const int expected[] = {0, 0, 0, 0, 0, 5, 5, 5, 5, 9, 9, 9, 9};
    for (int frame = 0; frame < 13; ++frame)
        EXPECT_EQ(anim->getFrameForComponentIndex(frame, 0)->frameIndex, expected[frame]) << frame;
}

TEST(AnimationModelTest, FramesBeforeTheFirstKeyframeTakeTheFirst)
{
    // No keyframe covers frames 0 to 2, so the lookup falls forward to keyframe 3 instead of
    // giving null. This test goes by component name, the one above by index.
    const auto anim = readAnimation(animation("a", 10, {track("arm", {keyframe(3), keyframe(6)})}));
    for (int frame : {0, 1, 2, 3})
        EXPECT_EQ(anim->getFrameForComponentName(frame, "arm")->frameIndex, 3) << frame;
}

TEST(AnimationModelTest, LookupsInAnyOrderAnswerAsInFrameOrder)
{
    const auto anim = readAnimation(animation("a", 10, {track("arm", {keyframe(0), keyframe(5), keyframe(9)})}));
    // A braced list is evaluated from left to right, so the lookups really run as 9, 2, 7. They
    // share one animation, and anything a lookup remembered from the one before would show up in
    // the next answer.
    const int backwards[] = {anim->getFrameForComponentIndex(9, 0)->frameIndex,
                             anim->getFrameForComponentIndex(2, 0)->frameIndex,
                             anim->getFrameForComponentIndex(7, 0)->frameIndex};
    // The same three frames are asked again on the same object, now rising, after the jumps back
    // and forth above.
    const int forwards[] = {anim->getFrameForComponentIndex(2, 0)->frameIndex,
                            anim->getFrameForComponentIndex(7, 0)->frameIndex,
                            anim->getFrameForComponentIndex(9, 0)->frameIndex};
    EXPECT_THAT(backwards, testing::ElementsAre(9, 0, 5));
    EXPECT_THAT(forwards, testing::ElementsAre(0, 5, 9));
}

TEST(AnimationModelTest, TracksWithoutKeyframesAndUnknownKeysGiveNothing)
{
    // The track exists and has index 0, so the null answers below come from its lack of keyframes
    // and not from a bad index.
    const auto anim = readAnimation(animation("a", 10, {track("empty", {})}));
    EXPECT_EQ(anim->getFrameForComponentIndex(0, 0), nullptr);
    EXPECT_EQ(anim->getFrameForComponentIndex(4, 0), nullptr);
    EXPECT_EQ(anim->getComponentIndex("other"), Animation::COMPONENT_INDEX_NONE);
    // An unknown name gives null here too, so callers need not check the index first.
    EXPECT_EQ(anim->getFrameForComponentName(0, "other"), nullptr);
    EXPECT_EQ(anim->getComponentName(0), "empty");
}

// Compares with a tolerance because turning goes through sine and cosine, which leave tiny
// remainders where the exact answer is 0.
void expectMatrixNear(const Matrix& actual, const Matrix& expected)
{
    EXPECT_NEAR(actual.a, expected.a, 1e-9);
    EXPECT_NEAR(actual.b, expected.b, 1e-9);
    EXPECT_NEAR(actual.c, expected.c, 1e-9);
    EXPECT_NEAR(actual.d, expected.d, 1e-9);
    EXPECT_NEAR(actual.tx, expected.tx, 1e-9);
    EXPECT_NEAR(actual.ty, expected.ty, 1e-9);
}

TEST(AnimationModelTest, AnUnmovedGuideChangesNothing)
{
    AnimationGuide guide({10, 20}, {110, 20});
    // Setting the end to where it already was must not count as a move.
    guide.setEnd({110, 20});
    EXPECT_EQ(guide.scale(), 1);
    EXPECT_EQ(guide.rotation(), 0);
    EXPECT_EQ(guide.translation(), (Point{0, 0}));
    // The matrix carries uneven scale and skew, so a guide that took it apart and rebuilt it
    // carelessly would be noticed.
    const Matrix m{2, 0.5, -0.25, 3, 40, 50};
    expectMatrixNear(guide.applyTo(m), m);
}

TEST(AnimationModelTest, AMovedGuideMovesItsPartsByItsFlags)
{
    // The guide turns a quarter turn, doubles its length and moves by (5, 0); its rotation is
    // the difference of the two directions, not reduced.
    AnimationGuide rigid({0, 0}, {10, 0});
    // With these three flags off, the part's rotation and both its scales follow the guide.
    rigid.maintainObjectRotation = rigid.maintainObjectScaleX = rigid.maintainObjectScaleY = false;
    rigid.setStart({5, 0});
    // The guide now runs from (5, 0) to (5, 20): its length goes from 10 to 20, hence the scale of
    // 2.
    rigid.setEnd({5, 20});
    EXPECT_NEAR(rigid.scale(), 2, 1e-12);
    // The quarter turn shows as -3π/2, a whole turn less than π/2. That agrees with directions
    // taken from end to start: π before, -π/2 after. Sine and cosine are the same either way, but
    // code that blends the angle would see the difference.
    EXPECT_NEAR(rigid.rotation(), -3 * std::numbers::pi / 2, 1e-12);
    // The translation is the movement of the start point alone. The part sits 10 from the old
    // start; doubled, turned and put at the new start, it lands on (5, 20).
    EXPECT_EQ(rigid.translation(), (Point{5, 0}));
    // A part at (10, 0) goes where the guide's end went, turned and scaled with it.
    expectMatrixNear(rigid.applyTo(Matrix{1, 0, 0, 1, 10, 0}), Matrix{0, 2, -2, 0, 5, 20});

    AnimationGuide positional({0, 0}, {10, 0});
    positional.setStart({5, 0});
    positional.setEnd({5, 20});
    // The default flags keep the part's own scale and rotation; only its position follows.
    expectMatrixNear(positional.applyTo(Matrix{1, 0, 0, 1, 10, 0}), Matrix{1, 0, 0, 1, 5, 20});

    AnimationGuide heldX({0, 0}, {10, 0});
    // This flag is off by default, as the case above shows by moving x from 10 to 5. Turned on, it
    // keeps x at 10 while y still goes to 20.
    heldX.maintainObjectTranslationX = true;
    heldX.setStart({5, 0});
    heldX.setEnd({5, 20});
    expectMatrixNear(heldX.applyTo(Matrix{1, 0, 0, 1, 10, 0}), Matrix{1, 0, 0, 1, 10, 20});
}

TEST(AnimationModelTest, AGuideWhosePointsCoincideLeavesMatricesAsTheyAre)
{
    // A guide of no length has no direction and nothing to divide by, so scale and rotation stay
    // neutral even after the end moves away.
    AnimationGuide guide({4, 4}, {4, 4});
    guide.setEnd({30, 40});
    EXPECT_EQ(guide.scale(), 1);
    EXPECT_EQ(guide.rotation(), 0);
    const Matrix m{1, 0, 0, 1, 7, 8};
    const Matrix bent = guide.applyTo(m);
    // Checked on its own so that a division by zero is reported as such and not as a mere
    // mismatch.
    EXPECT_FALSE(std::isnan(bent.a));
    expectMatrixNear(bent, m);
}

TEST(AnimationModelTest, ThePuppeteerSelectsTheFirstAnimationForAnUnknownName)
{
    Puppeteer puppeteer;
    // After loading, the second of the two animations is current, so index 0 must not be assumed.
    puppeteer.loadAnimations({readAnimation(animation("idle", 10)), readAnimation(animation("walk", 12))});
    EXPECT_EQ(puppeteer.getCurrentAnimationIndex(), 1);
    EXPECT_EQ(puppeteer.getAnimationIndex("walk"), 1);
    // An unknown name gives the same 0 as "idle", so the index cannot tell a caller whether the
    // name exists.
    EXPECT_EQ(puppeteer.getAnimationIndex("fly"), 0);
    puppeteer.setCurrentAnimationByName("fly");
    EXPECT_EQ(puppeteer.getCurrentAnimationName(), "idle");
    EXPECT_EQ(puppeteer.getCurrentAnimationFrameCount(), 10);
    EXPECT_EQ(puppeteer.getAnimationName(2), std::nullopt);
    // Selection by index has no such fallback: 5 is taken as it is, and the name and frame count
    // then answer as if nothing were selected.
    puppeteer.setCurrentAnimationByIndex(5);
    EXPECT_EQ(puppeteer.getCurrentAnimationName(), std::nullopt);
    EXPECT_EQ(puppeteer.getCurrentAnimationFrameCount(), 0);
}

std::shared_ptr<AnimationComponentMap> readMap(const Json& map)
{
    const auto bytes = PuppetWriter::writeComponentMap(map);
    PuppetByteReader reader("m.cmp", bytes);
    return AnimationComponentMap::read(reader);
}

Json spriteDefinition(const std::string& name, const std::string& texture)
{
    return Json{{"name", name}, {"kind", "sprite"}, {"texture", texture}};
}

TEST(AnimationModelTest, ACopyHasItsOwnListsAndTheEmptyKey)
{
    const auto base = readMap(Json{{"key", "base"},
                                   {"requiredFiles", {"a.xml"}},
                                   {"definitions", {spriteDefinition("body", "t:body")}},
                                   {"entries", {{"torso", "body"}}}});
    const auto copy = base->copy();
    EXPECT_EQ(copy->key(), "");
    // This compares pointers: the copy shares the definition objects with its base, and just the
    // lists around them are separate.
    EXPECT_EQ(copy->getComponentForKey("torso"), base->getComponentForKey("torso"));
    // Both changes are made to the copy and looked for in the base.
    copy->requiredFiles().push_back("b.xml");
    copy->removeComponentForKey("torso");
    EXPECT_THAT(base->requiredFiles(), testing::ElementsAre("a.xml"));
    EXPECT_NE(base->getComponentForKey("torso"), nullptr);
}

TEST(AnimationModelTest, MergingTakesTheOverlaysDefinitionsByItsListOrByItsOwnEntries)
{
    const Json baseJson{{"key", "base"},
                        {"requiredFiles", {"a.xml", "b.xml"}},
                        {"definitions", {spriteDefinition("body", "t:body"), spriteDefinition("fist", "t:fist")}},
                        {"entries", {{"torso", "body"}, {"fistLeft", "fist"}}}};
    // The overlay brings one good entry, a required file that the base already has, and an entry
    // whose definition does not exist.
    const auto overlay = readMap(Json{{"key", "armour"},
                                      {"requiredFiles", {"b.xml", "c.xml"}},
                                      {"definitions", {spriteDefinition("plate", "t:plate")}},
                                      {"entries", {{"torso", "plate"}, {"ghost", "missing"}}}});

    // Merging changes the map it is called on, so each half of the test starts from a fresh one.
    const auto byEntries = readMap(baseJson)->copy();
    byEntries->merge(*overlay);
    EXPECT_EQ(byEntries->getComponentForKey("torso")->name, "plate");
    EXPECT_EQ(byEntries->getComponentForKey("fistLeft")->name, "fist");
    // An entry that leads to no definition is dropped in the merge, although reading a map keeps
    // it.
    EXPECT_EQ(byEntries->componentList().count("ghost"), 0u);
    // The shared "b.xml" appears once; the base's files keep their order and new ones follow.
    EXPECT_THAT(byEntries->requiredFiles(), testing::ElementsAre("a.xml", "b.xml", "c.xml"));

    const auto byList = readMap(baseJson)->copy();
    // The list maps component keys to definition names in the overlay and takes the place of the
    // overlay's own entries. So "torso" stays "body", since "nothing" names no definition, even
    // though the overlay itself would give it "plate".
    const std::map<std::string, std::string> list = {{"fistLeft", "plate"}, {"torso", "nothing"}};
    byList->merge(*overlay, &list);
    EXPECT_EQ(byList->getComponentForKey("fistLeft")->name, "plate");
    EXPECT_EQ(byList->getComponentForKey("torso")->name, "body");
    EXPECT_NE(byList->getDefinition("plate"), nullptr);
}

// Stands in for the real loader: it records what was asked and holds the callback back, so a test
// decides when loading finishes.
class FakeLoader : public IPuppetFileLoader {
public:
    bool isLoaded(const std::string& path) override { return loaded.count(path) > 0; }
    void load(const std::vector<std::string>& paths, const void* owner, std::function<void()> onLoaded) override
    {
        requested = paths;
        lastOwner = owner;
        // One callback is kept; a further load replaces it.
        pending = std::move(onLoaded);
    }
    void unRegisterLoad(const void* owner) override { unregistered.push_back(owner); }

    std::set<std::string> loaded;
    std::vector<std::string> requested;
    const void* lastOwner = nullptr;
    std::function<void()> pending;
    std::vector<const void*> unregistered;
};

TEST(AnimationModelTest, RequiredFilesLoadAtOnceWhenAllAreLoadedAndLaterOtherwise)
{
    const auto map = readMap(Json{{"key", "m"}, {"requiredFiles", {"a.xml", "b.xml"}}, {"entries", Json::object()}});
    auto loader = std::make_shared<FakeLoader>();
    // The loader is installed for the whole process, so the test has to remove it again at its
    // end.
    IPuppetFileLoader::install(loader);
    loader->loaded = {"a.xml", "b.xml"};
    int calls = 0;
    // With everything loaded the callback runs before the call returns, without a request to the
    // loader.
    map->loadRequiredFiles([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);

    loader->loaded = {"a.xml"};
    map->loadRequiredFiles([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    // The request names both files, including the one already loaded.
    EXPECT_THAT(loader->requested, testing::ElementsAre("a.xml", "b.xml"));
    // The map's own address serves as the owner of the request.
    EXPECT_EQ(loader->lastOwner, map.get());
    // Plays the end of loading; until this point the second callback has not run.
    loader->pending();
    EXPECT_EQ(calls, 2);
    IPuppetFileLoader::install(nullptr);
}

} // namespace
