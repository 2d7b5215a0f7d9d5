/*
 * Checks that engine classes can be built and configured from dynamic values, and that their
 * property tables agree with hand-written lists of public members. The lists are composed with
 * operator+ from base to derived class and looked up by class key. The first test walks the
 * registered classes and compares table and list in both directions. The other two send values
 * through createFromName, then read them back from the typed object or expect a conversion error.
 */
#include "tindrel/core/EngineClassTypes.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "platform/display/BlendMode.hpp"
#include "platform/display/Quad.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/core/action/WaitAction.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/widget/ParallaxSprite.hpp"

using platform::display::BlendMode;
using platform::display::DisplayObject;
using platform::display::Quad;
using platform::display::Rectangle;
using platform::runtime::Error;
using platform::runtime::Value;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::ClassType;
using tindrel::core::ObjectConstructor;

namespace {

/// A class's public members as its header declares them, by how data may reach them.
struct Members {
    // Names here need a setter and a getter and must not be marked read-only. The constants below
    // use designated initializers, so the four lists have to be given in this declaration order.
    std::vector<std::string> readWrite = {};
    std::vector<std::string> readOnly = {};
    std::vector<std::string> writeOnly = {};
    /// Public setters of members whose type no dynamic value can hold (functions, layouts) or
    /// that the engine sets itself: not in the table.
    std::vector<std::string> codeOnly = {};
};

// Joins a base class's lists with a class's own. The base is taken by value, so appending changes
// a copy and shared constants such as SPRITE_BASE stay as they are. DISPLAY_OBJECT with its 17
// names plus clipRect gives a CONTAINER with 18.
Members operator+(Members base, const Members& own)
{
    // The pairs hold pointers so that the insert lands in base itself. A further list in Members
    // needs its own pair here, or its names would be lost in the sum.
    for (auto [to, from] : {std::pair{&base.readWrite, &own.readWrite}, std::pair{&base.readOnly, &own.readOnly},
                            std::pair{&base.writeOnly, &own.writeOnly}, std::pair{&base.codeOnly, &own.codeOnly}})
        to->insert(to->end(), from->begin(), from->end());
    return base;
}

// Kept by hand: a public member added to one of these classes goes into its list here, and
// the test below then asks for its table entry.
const Members DISPLAY_OBJECT = {.readWrite = {"x", "y", "width", "height", "scaleX", "scaleY", "pivotX", "pivotY",
                                              "rotation", "alpha", "visible", "touchable", "name", "blendMode",
                                              "useHandCursor", "colorMultiplier", "colorOffset"}};
// These constants are initialised in the order they are written, so a list must stand below the
// ones it adds to. Moved above its base, it would copy from an object not yet constructed.
const Members CONTAINER = DISPLAY_OBJECT + Members{.readWrite = {"clipRect"}};
const Members SPRITE_BASE = CONTAINER + Members{.readWrite = {"tileUVs", "position", "cullRect", "pivotXPercent",
                                                              "pivotYPercent", "doCull", "hAlignment", "vAlignment",
                                                              "hFlip", "vFlip", "snapToPixels", "showDebug", "paused"},
                                                .readOnly = {"image", "isCulled", "allowChildren", "initialized"},
                                                .codeOnly = {"topLayout", "layout", "batchOrganizer"}};
const Members TILED = SPRITE_BASE + Members{.readWrite = {"repeatX", "repeatY", "fillWidth", "fillHeight"}};
// Names are compared with the table letter by letter, so stopTouchPropogation and dissabledAsset
// must keep this spelling unless the table's keys change with them.
const Members BUTTON =
    SPRITE_BASE + Members{.readWrite = {"ignoreReleasePos", "stopTouchPropogation", "triggerPhase", "selected", "enabled"},
                          .readOnly = {"isMouseDown", "state"},
                          .writeOnly = {"upAsset", "hoverAsset", "selectedAsset", "downAsset", "dissabledAsset"},
                          .codeOnly = {"isMobile"}};
const Members TEXT_BUTTON = BUTTON + Members{.readOnly = {"textField"}};
const Members TOGGLE =
    TEXT_BUTTON + Members{.readOnly = {"isOn"}, .writeOnly = {"radioButtonBehaviour", "triggerOnDownState"}};
// ThreeSliceButton is listed with TEXT_BUTTON and not with this, so its table must not offer
// innerBounds or scaleThreeImage.
const Members THREE_SLICE = SPRITE_BASE + Members{.readOnly = {"innerBounds", "scaleThreeImage"}};
// A fragment without a base of its own: it is added to SPRITE_BASE for ProgressBar and to
// THREE_SLICE for ThreeSliceProgressBar.
const Members PROGRESS = {.readWrite = {"progress", "progressDirection"}};
const Members SCROLLING =
    SPRITE_BASE + Members{.readWrite = {"scrollY"},
                          .readOnly = {"panel", "scrollX", "topPos", "bottomPos"},
                          .codeOnly = {"horizontalScrollBar", "verticalScrollBar"}};
const Members VIDEO_PLAYER =
    SPRITE_BASE + Members{.readWrite = {"endEvent"},
                          .readOnly = {"path", "loop", "fps", "videoComplete"},
                          .codeOnly = {"onComplete", "backend", "video", "videoImage"}};
const Members ACTION = {.readWrite = {"actionQueue"}};
// With only a codeOnly name the expected set is empty, so a condition's table must hold no setter
// and no getter at all.
const Members CONDITION = {.codeOnly = {"onChangeHandler"}};
const Members TRANSITION = {.readWrite = {"blocksOthers", "blocksInput", "blocksScreenInput"}};

// Returning a reference matters: the test compares an iterator from one call with end() from
// another, which is valid only because both calls reach the same map.
const std::map<std::string, Members>& membersByKey()
{
    // Built on the first call, which comes from a running test, when the constants above are
    // already initialised. Should a key be written twice, std::map keeps the first entry and drops
    // the second without an error.
    static const std::map<std::string, Members> members = {
        {"com.quorvane.tindrel.ui.SpriteBase", SPRITE_BASE},
        {"com.quorvane.tindrel.ui.widget.QuadSprite", SPRITE_BASE + Members{.readWrite = {"color"}}},
        {"com.quorvane.tindrel.ui.widget.AnimatedSprite",
         SPRITE_BASE + Members{.readWrite = {"fps", "numDigitsInFrameIndex"},
                               .readOnly = {"clip", "totalFrames"},
                               .writeOnly = {"onCompleteCallbackArgs"},
                               .codeOnly = {"onCompleteCallback"}}},
        {"com.quorvane.tindrel.ui.widget.TextField",
         SPRITE_BASE + Members{.readWrite = {"text", "fontName", "fontSize", "color", "leading", "hAlign", "vAlign",
                                             "border", "bold", "italic", "underline", "kerning", "kerningValue",
                                             "monospacing", "autoScale", "autoSize", "batchable", "nativeFilters"},
                               .readOnly = {"textBounds", "textField", "isRenderedText", "requiresRedraw",
                                            "renderedTexture"}}},
        {"com.quorvane.tindrel.ui.widget.TextInput",
         SPRITE_BASE + Members{.readWrite = {"prompt", "embedFonts", "wordWrap", "maxChars"},
                               .readOnly = {"textInput", "background"}}},
        {"com.quorvane.tindrel.ui.widget.ButtonBase", BUTTON},
        {"com.quorvane.tindrel.ui.widget.TextButtonBase", TEXT_BUTTON},
        {"com.quorvane.tindrel.ui.widget.LayoutStateButton", BUTTON + Members{.readOnly = {"currentStateTree"}}},
        {"com.quorvane.tindrel.ui.widget.ProgressBar", SPRITE_BASE + PROGRESS},
        {"com.quorvane.tindrel.ui.widget.NineSliceBorder",
         SPRITE_BASE + Members{.readOnly = {"innerBounds", "scaleNineImage"}}},
        {"com.quorvane.tindrel.ui.widget.ThreeSliceButton", TEXT_BUTTON},
        {"com.quorvane.tindrel.ui.widget.ThreeSliceProgressBar", THREE_SLICE + PROGRESS},
        {"com.quorvane.tindrel.ui.widget.ThreeSliceSprite", THREE_SLICE},
        {"com.quorvane.tindrel.ui.widget.CompositeToggleButton", TOGGLE},
        {"com.quorvane.tindrel.ui.widget.ToggleButton", TOGGLE},
        // Members join by addChild and their functions are code.
        {"com.quorvane.tindrel.ui.widget.ToggleContainer",
         SPRITE_BASE + Members{.codeOnly = {"selectButton", "addCallback"}}},
        {"com.quorvane.tindrel.ui.widget.TiledSprite", TILED},
        {"com.quorvane.tindrel.ui.widget.TiledLayoutSprite", TILED},
        {"com.quorvane.tindrel.ui.widget.ParallaxSprite",
         SPRITE_BASE + Members{.readWrite = {"offsetX", "offsetY", "target"}}},
        // The transitions' setters are for the screen's own code; data builds them from the item.
        {"com.quorvane.tindrel.ui.screen.ScreenBase",
         SPRITE_BASE +
             Members{.readWrite = {"layerName", "isModal", "playTransitionSoundOnce", "inSoundFile", "outSoundFile"},
                     .readOnly = {"inTransition", "outTransition"},
                     .codeOnly = {"modalGenerator"}}},
        {"com.quorvane.tindrel.ui.dialog.DialogBase",
         SPRITE_BASE +
             Members{.readWrite = {"layerName", "isModal", "playTransitionSoundOnce", "inSoundFile", "outSoundFile"},
                     .readOnly = {"inTransition", "outTransition"},
                     .codeOnly = {"modalGenerator", "btnYes", "btnNo", "title", "content"}}},
        {"com.quorvane.tindrel.ui.tooltips.Tooltip",
         SPRITE_BASE + Members{.readOnly = {"maxTooltipWidth", "maxTooltipHeight", "padding"}}},
        {"com.quorvane.tindrel.ui.widget.ScrollBar",
         SPRITE_BASE + Members{.readWrite = {"enabled"}, .readOnly = {"scrollPercentage", "orientation"},
                               .codeOnly = {"scrollTo"}}},
        {"com.quorvane.tindrel.ui.widget.ScrollingContainer", SCROLLING},
        {"com.quorvane.tindrel.ui.widget.ScrollingGridContainer",
         SCROLLING + Members{.readWrite = {"columnWidth", "rowHeight"}}},
        {"com.quorvane.tindrel.ui.widget.PaginatedTileGroup",
         SPRITE_BASE + Members{.readOnly = {"currentPage", "totalPages"},
                               .codeOnly = {"itemGenerator", "items", "previousButton", "nextButton"}}},
        {"com.quorvane.tindrel.ui.widget.GridLayoutSprite", SPRITE_BASE},
        {"com.quorvane.tindrel.ui.social.friends.FriendSelector",
         SPRITE_BASE +
             Members{.readWrite = {"layerName", "isModal", "playTransitionSoundOnce", "inSoundFile", "outSoundFile"},
                     .readOnly = {"inTransition", "outTransition", "maxSelectable", "numSelectedLocId"},
                     .codeOnly = {"modalGenerator"}}},
        {"com.quorvane.tindrel.ui.social.friends.FriendSelectorItem", TOGGLE},
        {"com.quorvane.tindrel.ui.nativeoverlay.NativeProgressBar",
         SPRITE_BASE + Members{.readWrite = {"progress", "progressDirection"}, .readOnly = {"background", "bar"}}},
        {"com.quorvane.tindrel.ui.widget.NativeVideoPlayer", VIDEO_PLAYER},
        {"com.quorvane.tindrel.ui.widget.IntegratedVideoPlayer", VIDEO_PLAYER},
        {"com.quorvane.tindrel.ui.puppeteer.components.SpriteComponent",
         DISPLAY_OBJECT + Members{.readWrite = {"color", "layer", "index"}, .readOnly = {"originX", "originY", "tag"}}},
        {"com.quorvane.tindrel.core.action.EventDelayAction", ACTION},
        {"com.quorvane.tindrel.core.action.ToggleInteractionAction", ACTION},
        {"com.quorvane.tindrel.core.action.WaitAction", ACTION},
        {"com.quorvane.tindrel.core.action.WaitForEventAction", ACTION},
        {"com.quorvane.tindrel.core.action.ScrollToAction", ACTION},
        {"com.quorvane.tindrel.core.action.SendEventAction", ACTION},
        {"com.quorvane.tindrel.core.action.WaitForScreenRevealedAction", ACTION},
        {"com.quorvane.tindrel.core.action.VideoAction", ACTION},
        {"com.quorvane.tindrel.core.action.PauseVideoAction", ACTION + Members{.codeOnly = {"targetVideo"}}},
        {"com.quorvane.tindrel.core.action.ResumeVideoAction", ACTION + Members{.codeOnly = {"targetVideo"}}},
        {"com.quorvane.tindrel.data.condition.EventCountCondition", CONDITION},
        {"com.quorvane.tindrel.data.condition.ConditionOr", CONDITION},
        {"platform.display.Quad", DISPLAY_OBJECT + Members{.readWrite = {"color"}}},
        {"com.quorvane.tindrel.ui.transition.TransitionFade", TRANSITION},
        {"com.quorvane.tindrel.ui.transition.TransitionScale", TRANSITION},
        {"com.quorvane.tindrel.ui.transition.TransitionSlide", TRANSITION},
        {"com.quorvane.tindrel.ui.transition.TransitionSplitSlide", TRANSITION},
        {"com.quorvane.tindrel.animation.particle.ParticleSystem",
         SPRITE_BASE +
             Members{.readWrite = {"emitterXVariance", "emitterYVariance", "gravityX", "gravityY", "emitterType",
                                   "maxNumParticles", "lifespan", "lifespanVariance", "startSize",
                                   "startSizeVariance", "endSize", "endSizeVariance", "emitAngle",
                                   "emitAngleVariance", "startRotation", "startRotationVariance", "endRotation",
                                   "endRotationVariance", "speed", "speedVariance", "radialAcceleration",
                                   "radialAccelerationVariance", "tangentialAcceleration",
                                   "tangentialAccelerationVariance", "maxRadius", "maxRadiusVariance", "minRadius",
                                   "rotatePerSecond", "rotatePerSecondVariance", "emitterX", "emitterY",
                                   "emissionRate", "maxCapacity", "blendFactorSource", "blendFactorDestination",
                                   "texture", "startColor", "startColorVariance", "endColor", "endColorVariance"},
                     .readOnly = {"isEmitting", "capacity", "numParticles", "particleSystemName"}}},
    };
    return members;
}

} // namespace

// The loops over the lists find members that the table lacks or gives the wrong access; the
// closing set comparison finds table names that the lists lack. Registered keys drive the outer
// loop, so registering a class means adding an entry to membersByKey.
TEST(EngineClassTypesTest, EachClassTableHoldsExactlyThePublicMembersOfItsClass)
{
    const ObjectConstructor constructor;
    for (const auto& key : constructor.registeredClassTypes()) {
        // The checks below name only the member, and a name such as x occurs in many classes, so
        // the trace adds the class key to a failure.
        SCOPED_TRACE(key);
        const auto listed = membersByKey().find(key);
        // An assertion rather than an expectation, because the next line dereferences the
        // iterator. It ends the test, so classes after the first unlisted one are not checked in
        // that run.
        ASSERT_NE(listed, membersByKey().end()) << "no list of public members for this class";
        const Members& members = listed->second;
        const ClassType& type = *constructor.findClassType(key);

        // Expectations carry on after a failure, so one run reports all wrong names of a class and
        // not just the first.
        for (const auto& name : members.readWrite) {
            EXPECT_NE(type.findProperty(name), nullptr) << name << " cannot be assigned";
            EXPECT_NE(type.findGetter(name), nullptr) << name << " cannot be read";
            EXPECT_FALSE(type.isReadOnly(name)) << name;
        }
        for (const auto& name : members.readOnly) {
            EXPECT_TRUE(type.isReadOnly(name)) << name << " is not refused as read-only";
            EXPECT_NE(type.findGetter(name), nullptr) << name << " cannot be read";
        }
        // The missing getter is part of the rule: giving upAsset a getter means moving its name to
        // readWrite.
        for (const auto& name : members.writeOnly) {
            EXPECT_NE(type.findProperty(name), nullptr) << name << " cannot be assigned";
            EXPECT_EQ(type.findGetter(name), nullptr) << name << " is write-only";
        }
        // These names must be absent in both directions, which is why they are also left out of
        // the expected set below.
        for (const auto& name : members.codeOnly) {
            EXPECT_EQ(type.findProperty(name), nullptr) << name;
            EXPECT_EQ(type.findGetter(name), nullptr) << name;
        }

        // Being a set, this ignores order and repeated names, so it does not matter how the lists
        // were joined.
        std::set<std::string> expected(members.readWrite.begin(), members.readWrite.end());
        expected.insert(members.readOnly.begin(), members.readOnly.end());
        expected.insert(members.writeOnly.begin(), members.writeOnly.end());
        // Names from both maps are merged: an action's actionQueue has a setter and a getter but
        // is held once, matching the single expected name.
        std::set<std::string> inTable;
        for (const auto& entry : type.setters())
            inTable.insert(entry.first);
        for (const auto& entry : type.getters())
            inTable.insert(entry.first);
        // Finds what the loops above cannot: a table entry that no list mentions.
        EXPECT_EQ(inTable, expected);
    }
}

// The table test looks only at names and access; this one checks that values are converted and
// reach the object, from blend mode names and colours to a nested rectangle and a live object.
TEST(EngineClassTypesTest, EveryPublicMemberOfADisplayObjectIsAssignedFromData)
{
    const ObjectConstructor constructor;
    // 4278190335 is 0xFF0000FF, above the signed 32-bit limit of 2147483647, so it checks that a
    // colour with its top bit set arrives intact.
    const Value properties = Value::parse(
        R"({"blendMode": "add", "useHandCursor": true, "colorMultiplier": 4278190335, "colorOffset": 255})");
    // The second part of a pair is the constructor's argument value: the sprites and the screen
    // get an empty one, the Quad gets 10 and 20.
    const std::pair<const char*, Value> classes[] = {
        {"com.quorvane.tindrel.ui.SpriteBase", Value()},
        {"com.quorvane.tindrel.ui.widget.QuadSprite", Value()},
        {"com.quorvane.tindrel.ui.screen.ScreenBase", Value()},
        {"platform.display.Quad", Value::list({10, 20})},
    };
    for (const auto& [key, args] : classes) {
        // The cast yields null when the built object is not a DisplayObject, and the assertion
        // then stops the test before the accessors dereference it.
        const auto object = std::dynamic_pointer_cast<DisplayObject>(constructor.createFromName(key, args, properties));
        ASSERT_NE(object, nullptr) << key;
        EXPECT_EQ(object->blendMode(), BlendMode::Add) << key;
        EXPECT_TRUE(object->useHandCursor()) << key;
        EXPECT_EQ(object->colorMultiplier(), 0xFF0000FFu) << key;
        EXPECT_EQ(object->colorOffset(), 0xFFu) << key;
    }
    // The call sits in a lambda because ThrowsMessage has to run it itself. The matcher wants an
    // Error whose whole text equals this one, so rewording the message means changing this test.
    EXPECT_THAT(
        [&] {
            constructor.createFromName("platform.display.Quad", Value::list({1, 1}),
                                       Value::map({{"blendMode", "sparkle"}}));
        },
        ThrowsMessage<Error>(StrEq("Invalid blend mode [sparkle]")));

    const auto sprite = std::dynamic_pointer_cast<tindrel::ui::SpriteBase>(
        constructor.createFromName("com.quorvane.tindrel.ui.SpriteBase", {},
                                   Value::parse(R"({"clipRect": {"x": 1, "y": 2, "width": 30, "height": 40}})")));
    // The rectangle is optional and reading an empty one is undefined, so the test must stop here
    // if it was not set.
    ASSERT_TRUE(sprite->clipRect().has_value());
    // The outer parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments.
    EXPECT_EQ(*sprite->clipRect(), (Rectangle{1, 2, 30, 40}));

    // The two paths differ so that setters swapped by mistake would show up.
    const auto screen = std::dynamic_pointer_cast<tindrel::ui::screen::ScreenBase>(
        constructor.createFromName("com.quorvane.tindrel.ui.screen.ScreenBase", {},
                                   Value::map({{"inSoundFile", "sfx/in.mp3"}, {"outSoundFile", "sfx/out.mp3"}})));
    EXPECT_EQ(screen->inSoundFile(), "sfx/in.mp3");
    EXPECT_EQ(screen->outSoundFile(), "sfx/out.mp3");

    // The sprite's target is read through lock(), so it is a weak reference and does not keep the
    // object alive. This local pointer owns the Quad until the comparison; without an owner,
    // lock() would give null.
    const auto target = std::make_shared<Quad>(5, 5);
    const auto parallax = std::dynamic_pointer_cast<tindrel::ui::widget::ParallaxSprite>(constructor.createFromName(
        "com.quorvane.tindrel.ui.widget.ParallaxSprite", {}, Value::map({{"target", Value(target)}})));
    EXPECT_EQ(parallax->target.lock(), target);
}

// Sends an object through a property typed as a queue, first with the right class and then with a
// wrong one.
TEST(EngineClassTypesTest, AnActionIsToldItsQueueByData)
{
    const ObjectConstructor constructor;
    const auto queue = std::make_shared<tindrel::core::action::ActionQueue>();
    const auto wait = std::dynamic_pointer_cast<tindrel::core::action::WaitAction>(constructor.createFromName(
        "com.quorvane.tindrel.core.action.WaitAction", Value::list({1}), Value::map({{"actionQueue", Value(queue)}})));
    ASSERT_NE(wait, nullptr);
    // Compares addresses, so the action must refer to this very queue and not to a copy.
    EXPECT_EQ(wait->actionQueue(), queue.get());
    // A Quad is a proper object value but not an ActionQueue, so the conversion of the property
    // has to fail. The message names the class of the rejected object and the type that was
    // wanted.
    EXPECT_THAT(
        [&] {
            constructor.createFromName("com.quorvane.tindrel.core.action.WaitAction", {},
                                       Value::map({{"actionQueue", Value(std::make_shared<Quad>(1, 1))}}));
        },
        ThrowsMessage<Error>(StrEq("Type Coercion failed: cannot convert [object Quad] to ActionQueue.")));
}
