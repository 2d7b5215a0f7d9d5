/*
 * Checks that a registry of classes builds objects from data: a class name, a list of constructor
 * arguments and a map of properties. Small test classes registered on top of the engine's own
 * expose the stages from data to object: name lookup, argument count and conversion, construction,
 * then property assignment. The game registry derives from the test registry, so constructor order
 * gives the layers: engine keys, test keys, game keys. Where an error's text is given it is
 * compared in full, which also shows which check comes first.
 */
#include "tindrel/core/ObjectConstructor.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

#include "platform/display/EventDispatcher.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/EngineClassTypes.hpp"

using platform::runtime::Error;
using platform::runtime::Object;
using platform::runtime::Value;
using platform::runtime::ValueList;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::ClassType;
using tindrel::core::EngineClassTypes;
using tindrel::core::ObjectConstructor;
using tindrel::core::ObjectDescriptor;
using tindrel::core::PropertyTable;

namespace {

// Plain base class built without arguments. Its x is assigned through a setter and its title as a
// bare field, the two ways panelProperties() describes.
struct Panel : Object {
    double x = 0;
    std::string title;
    void setX(double v) { x = v; }
};

// Needs a text; size and bold get their defaults at registration, not here. It also carries the
// property cases: lines has a setter, secret() is a getter alone, and _secret is private and has
// no entry in the property table.
struct Label : Panel {
    Label(std::string text, int size, bool bold) : text(std::move(text)), size(size), bold(bold) {}
    std::string text;
    int size;
    bool bold;
    // Starts at 1, so a test can tell an untouched label from one whose lines were set.
    int lines = 1;
    void setLines(int n) { lines = n; }
    int secret() const { return _secret; }

private:
    int _secret = 0;
};

/// Remembers the arguments it was built with.
struct Recorder : Object {
    // Takes the list unconverted, so tests see what the registry passed on, and sets no limit of
    // its own on the number of arguments.
    explicit Recorder(ValueList args) : args(std::move(args)) {}
    ValueList args;
};

// Its parameter is a shared pointer to Panel, which exercises objects as arguments: a Panel is
// accepted and an unrelated class is refused.
struct Holder : Object {
    explicit Holder(std::shared_ptr<Panel> panel) : panel(std::move(panel)) {}
    std::shared_ptr<Panel> panel;
};

// Unrelated to Panel, so a cast to Other shows that a key was replaced, and passing one to Holder
// fails to convert.
struct Other : Object {};

// Shared by Panel's registration and, through inherit(), by Label's, so both accept x and title in
// the same way.
PropertyTable<Panel> panelProperties()
{
    return PropertyTable<Panel>().set("x", &Panel::setX).field("title", &Panel::title);
}

// Holds on to the newest label. When a property fails, the creation throws and returns nothing,
// and this is then the test's way to look at the partly assigned object.
std::shared_ptr<Label> lastLabel;

class TestObjectConstructor : public ObjectConstructor {
public:
    // Runs after the base constructor has registered the engine's classes, so these keys follow
    // them. The names are written with "::" and come out of registeredClassTypes() with a dot.
    TestObjectConstructor()
    {
        registerClassType(ClassType::of<Panel>("test.ui::Panel", ClassType::constructor<Panel>(), panelProperties()));
        registerClassType(ClassType::of<Label>(
            "test.ui::Label",
            [](const ValueList& args) {
                // The braces hold defaults for the last parameters: size 12 and bold false. With
                // the text required, that makes the range of 1 to 3 arguments named in the error
                // messages.
                lastLabel = ClassType::constructor<Label, std::string, int, bool>({12, false})(args);
                return lastLabel;
            },
            PropertyTable<Label>()
                .inherit(panelProperties())
                .set("lines", &Label::setLines)
                .readOnly("secret", &Label::secret)));
        // Bypasses ClassType::constructor, so no count check or conversion happens here; the limit
        // of 30 arguments seen with this class therefore comes from the registry.
        registerClassType(ClassType::of<Recorder>(
            "test.ui::Recorder", [](const ValueList& args) { return std::make_shared<Recorder>(args); }));
        registerClassType(
            ClassType::of<Holder>("test.ui::Holder", ClassType::constructor<Holder, std::shared_ptr<Panel>>()));
    }

    using ObjectConstructor::registerClassType;
};

/// A game registry: the engine's and the test classes first, then its own, one replacing a key.
class GameObjectConstructor : public TestObjectConstructor {
public:
    // The test registry's constructor has finished by now, so the two keys looked up and replaced
    // here already exist.
    GameObjectConstructor()
    {
        // Looked up before they are replaced: what a lookup remembers must not outlive that.
        findClassType("test.ui.Panel");
        findClassType("com.quorvane.tindrel.core.action.WaitAction");
        // Registering an existing key swaps the class and leaves the key at its place in the list;
        // a new key, such as game.ui.Other below, goes to the end.
        registerClassType(ClassType::of<Other>("test.ui::Panel", ClassType::constructor<Other>()));
        registerClassType(
            ClassType::of<Other>("com.quorvane.tindrel.core.action::WaitAction", ClassType::constructor<Other>()));
        registerClassType(ClassType::of<Other>("game.ui::Other", ClassType::constructor<Other>()));
    }
};

/// The keys registered after the engine's own.
std::vector<std::string> keysAfterTheEngines(const ObjectConstructor& constructor)
{
    // Counts the keys of a fresh engine registry and skips that many. This holds as long as the
    // engine's keys come first and replacing one does not move it.
    const auto& all = constructor.registeredClassTypes();
    const std::size_t engine = ObjectConstructor().registeredClassTypes().size();
    return {all.begin() + static_cast<std::ptrdiff_t>(engine), all.end()};
}

// Gives the values 0 to n - 1, so an argument tells its own position: numbers(30) ends in 29.
Value numbers(std::size_t n)
{
    Value list = Value::list();
    for (std::size_t i = 0; i < n; ++i)
        list.push(static_cast<int>(i));
    return list;
}

} // namespace

// Pins the exact list and its order, so registering, dropping or moving an engine class means
// changing this list too.
TEST(ObjectConstructorTest, EngineRegistryHoldsTheClassesWrittenSoFarInTableOrder)
{
    ObjectConstructor constructor;
    // Grows by one key per engine class as the classes land.
    EXPECT_THAT(constructor.registeredClassTypes(),
                ElementsAre("com.quorvane.tindrel.ui.SpriteBase", "com.quorvane.tindrel.ui.widget.QuadSprite",
                            "com.quorvane.tindrel.ui.widget.AnimatedSprite",
                            "com.quorvane.tindrel.ui.widget.TextField", "com.quorvane.tindrel.ui.widget.TextInput",
                            "com.quorvane.tindrel.ui.widget.ButtonBase",
                            "com.quorvane.tindrel.ui.widget.TextButtonBase",
                            "com.quorvane.tindrel.ui.widget.LayoutStateButton",
                            "com.quorvane.tindrel.ui.widget.PaginatedTileGroup",
                            "com.quorvane.tindrel.ui.widget.TiledSprite",
                            "com.quorvane.tindrel.ui.widget.TiledLayoutSprite",
                            "com.quorvane.tindrel.ui.widget.ProgressBar",
                            "com.quorvane.tindrel.ui.widget.NineSliceBorder",
                            "com.quorvane.tindrel.ui.widget.ThreeSliceButton",
                            "com.quorvane.tindrel.ui.widget.ThreeSliceProgressBar",
                            "com.quorvane.tindrel.ui.widget.ThreeSliceSprite",
                            "com.quorvane.tindrel.ui.widget.CompositeToggleButton",
                            "com.quorvane.tindrel.ui.widget.ToggleButton",
                            "com.quorvane.tindrel.ui.widget.ToggleContainer",
                            "com.quorvane.tindrel.ui.widget.ParallaxSprite",
                            "com.quorvane.tindrel.ui.widget.GridLayoutSprite",
                            "com.quorvane.tindrel.ui.screen.ScreenBase",
                            "com.quorvane.tindrel.ui.dialog.DialogBase",
                            "com.quorvane.tindrel.ui.tooltips.Tooltip",
                            "com.quorvane.tindrel.ui.widget.ScrollBar",
                            "com.quorvane.tindrel.ui.widget.ScrollingContainer",
                            "com.quorvane.tindrel.ui.widget.ScrollingGridContainer",
                            "com.quorvane.tindrel.ui.social.friends.FriendSelector",
                            "com.quorvane.tindrel.ui.social.friends.FriendSelectorItem",
                            "com.quorvane.tindrel.ui.nativeoverlay.NativeProgressBar",
                            "com.quorvane.tindrel.ui.widget.NativeVideoPlayer",
                            "com.quorvane.tindrel.ui.widget.IntegratedVideoPlayer",
                            "com.quorvane.tindrel.ui.puppeteer.components.SpriteComponent",
                            "com.quorvane.tindrel.core.action.EventDelayAction",
                            "com.quorvane.tindrel.core.action.ToggleInteractionAction",
                            "com.quorvane.tindrel.core.action.WaitAction",
                            "com.quorvane.tindrel.core.action.WaitForEventAction",
                            "com.quorvane.tindrel.core.action.ScrollToAction",
                            "com.quorvane.tindrel.core.action.SendEventAction",
                            "com.quorvane.tindrel.core.action.WaitForScreenRevealedAction",
                            "com.quorvane.tindrel.core.action.VideoAction",
                            "com.quorvane.tindrel.core.action.PauseVideoAction",
                            "com.quorvane.tindrel.core.action.ResumeVideoAction",
                            "com.quorvane.tindrel.data.condition.EventCountCondition",
                            "com.quorvane.tindrel.data.condition.ConditionOr", "platform.display.Quad",
                            "com.quorvane.tindrel.ui.transition.TransitionFade",
                            "com.quorvane.tindrel.ui.transition.TransitionScale",
                            "com.quorvane.tindrel.ui.transition.TransitionSlide",
                            "com.quorvane.tindrel.ui.transition.TransitionSplitSlide",
                            "com.quorvane.tindrel.animation.particle.ParticleSystem"));

    // The set drops repeats, so a key listed twice would leave it short of COUNT.
    const std::set<std::string_view> unique(EngineClassTypes::KEYS.begin(), EngineClassTypes::KEYS.end());
    EXPECT_EQ(unique.size(), EngineClassTypes::COUNT);
    // Every registered key is one of the fixed keys, and they come in the table's order.
    auto next = EngineClassTypes::KEYS.begin();
    for (const auto& key : constructor.registeredClassTypes()) {
        // The search starts at the previous hit, so keys of the table may be passed over but not
        // gone back to. With a table of A, B, C, the registry A, C passes, while C, A fails at A.
        next = std::find(next, EngineClassTypes::KEYS.end(), key);
        ASSERT_NE(next, EngineClassTypes::KEYS.end()) << key << " is not an engine key or is out of order";
    }
}

// Builds one object per registered class and compares the name it reports with the one asked for.
// Samples with an empty Value are built without arguments; the others carry arguments to suit
// their constructor.
TEST(ObjectConstructorTest, EngineClassesBuildUnderTheNameTheyGiveThemselves)
{
    ObjectConstructor constructor;
    const Value dispatcher(std::make_shared<platform::display::EventDispatcher>());
    struct Sample {
        const char* name;
        Value args;
        // The framework's classes keep their C++ names; the engine's give the registry name.
        const char* builtAs = nullptr;
    };
    const Sample samples[] = {
        {"com.quorvane.tindrel.ui::SpriteBase", Value()},
        {"com.quorvane.tindrel.ui.widget::QuadSprite", Value()},
        {"com.quorvane.tindrel.ui.widget::AnimatedSprite", Value()},
        {"com.quorvane.tindrel.ui.widget::TextField", Value()},
        {"com.quorvane.tindrel.ui.widget::TextInput", Value()},
        {"com.quorvane.tindrel.ui.widget::ButtonBase", Value()},
        {"com.quorvane.tindrel.ui.widget::TextButtonBase", Value()},
        {"com.quorvane.tindrel.ui.widget::LayoutStateButton", Value()},
        {"com.quorvane.tindrel.ui.widget::PaginatedTileGroup", Value()},
        {"com.quorvane.tindrel.ui.widget::TiledSprite", Value()},
        {"com.quorvane.tindrel.ui.widget::TiledLayoutSprite", Value()},
        {"com.quorvane.tindrel.ui.widget::ProgressBar", Value()},
        {"com.quorvane.tindrel.ui.widget::NineSliceBorder", Value()},
        {"com.quorvane.tindrel.ui.widget::ThreeSliceButton", Value()},
        {"com.quorvane.tindrel.ui.widget::ThreeSliceProgressBar", Value()},
        {"com.quorvane.tindrel.ui.widget::ThreeSliceSprite", Value()},
        {"com.quorvane.tindrel.ui.widget::CompositeToggleButton", Value()},
        {"com.quorvane.tindrel.ui.widget::ToggleButton", Value()},
        {"com.quorvane.tindrel.ui.widget::ToggleContainer", Value()},
        {"com.quorvane.tindrel.ui.widget::ParallaxSprite", Value()},
        {"com.quorvane.tindrel.ui.widget::GridLayoutSprite", Value()},
        {"com.quorvane.tindrel.ui.screen::ScreenBase", Value()},
        {"com.quorvane.tindrel.ui.puppeteer.components::SpriteComponent",
         Value::list({Value(std::make_shared<platform::display::NullTexture>(10, 10))})},
        {"com.quorvane.tindrel.ui.dialog::DialogBase", Value()},
        {"com.quorvane.tindrel.ui.tooltips::Tooltip", Value()},
        {"com.quorvane.tindrel.ui.widget::ScrollBar", Value()},
        {"com.quorvane.tindrel.ui.widget::ScrollingContainer", Value()},
        {"com.quorvane.tindrel.ui.widget::ScrollingGridContainer", Value()},
        {"com.quorvane.tindrel.ui.social.friends::FriendSelector", Value()},
        {"com.quorvane.tindrel.ui.social.friends::FriendSelectorItem", Value()},
        {"com.quorvane.tindrel.ui.widget::NativeVideoPlayer", Value()},
        {"com.quorvane.tindrel.ui.widget::IntegratedVideoPlayer", Value()},
        {"com.quorvane.tindrel.ui.nativeoverlay::NativeProgressBar", Value()},
        {"com.quorvane.tindrel.core.action::EventDelayAction", Value::list({dispatcher, "DONE"})},
        {"com.quorvane.tindrel.core.action::ToggleInteractionAction", Value::list({true})},
        {"com.quorvane.tindrel.core.action::WaitAction", Value()},
        {"com.quorvane.tindrel.core.action::WaitForEventAction", Value()},
        {"com.quorvane.tindrel.core.action::ScrollToAction", Value::list({"SCROLL_TO", 1, true, 2, false})},
        {"com.quorvane.tindrel.core.action::SendEventAction", Value::list({"E"})},
        {"com.quorvane.tindrel.core.action::WaitForScreenRevealedAction", Value::list({"SCREEN_LAYER_DIALOG"})},
        {"com.quorvane.tindrel.core.action::VideoAction", Value::list({"clips/intro.mkv", 320, 240})},
        {"com.quorvane.tindrel.core.action::PauseVideoAction", Value()},
        {"com.quorvane.tindrel.core.action::ResumeVideoAction", Value()},
        {"com.quorvane.tindrel.data.condition::EventCountCondition", Value::list({Value::map({{"eventId", "E"}})})},
        {"com.quorvane.tindrel.data.condition::ConditionOr", Value::list({Value::list()})},
        {"platform.display::Quad", Value::list({10, 20}), "platform::display::Quad"},
        {"com.quorvane.tindrel.ui.transition::TransitionFade", Value::list({Value(), 0.5, true})},
        {"com.quorvane.tindrel.ui.transition::TransitionScale", Value::list({Value(), 0.5, 1, 0})},
        {"com.quorvane.tindrel.ui.transition::TransitionSlide", Value::list({Value(), 0.5, "linear", 0, 0, 0, 0})},
        {"com.quorvane.tindrel.ui.transition::TransitionSplitSlide",
         Value::list({Value(), Value(), 0.5, "linear", Value::map({{"x", 0}}), Value::map({{"x", 1}})})},
        {"com.quorvane.tindrel.animation.particle::ParticleSystem", Value::list({"particles/none.pex"})},
    };
    // A newly registered class makes the counts differ, so it needs a sample above.
    ASSERT_EQ(std::size(samples), constructor.registeredClassTypes().size());
    for (const auto& [name, args, builtAs] : samples) {
        const auto object = constructor.createFromName(name, args);
        ASSERT_NE(object, nullptr) << name;
        // Without builtAs the object must report the name in its "::" form, as written in the
        // sample; Quad is the one sample that sets it.
        EXPECT_EQ(object->qualifiedClassName(), builtAs ? builtAs : name);
    }
    // Constructor arguments the class requires are required from data too.
    EXPECT_THAT([&] { constructor.createFromName("com.quorvane.tindrel.core.action.SendEventAction"); },
                ThrowsMessage<Error>(StrEq("Argument count mismatch on SendEventAction. Expected 1 to 3, got 0.")));
}

// Both spellings lead to one entry: the keys are listed with dots although the classes were
// registered with "::".
TEST(ObjectConstructorTest, ColonAndDotFormsOfAKeyBuildTheSameClass)
{
    TestObjectConstructor constructor;
    EXPECT_THAT(keysAfterTheEngines(constructor),
                ElementsAre("test.ui.Panel", "test.ui.Label", "test.ui.Recorder", "test.ui.Holder"));
    for (const char* name : {"test.ui::Panel", "test.ui.Panel"}) {
        const auto object = constructor.createFromName(name);
        EXPECT_NE(std::dynamic_pointer_cast<Panel>(object), nullptr) << name;
    }
}

// A missing, null or empty args gives an empty list, and so does a map or a string. A lone value
// is not wrapped: "text" does not become a list with one argument.
TEST(ObjectConstructorTest, ArgumentsThatAreNotAListMeanNoArguments)
{
    TestObjectConstructor constructor;
    const Value cases[] = {
        Value::map({{"classType", "test.ui.Recorder"}}),
        Value::map({{"classType", "test.ui.Recorder"}, {"args", nullptr}}),
        Value::map({{"classType", "test.ui.Recorder"}, {"args", Value::list()}}),
        Value::map({{"classType", "test.ui.Recorder"}, {"args", Value::map({{"0", 1}})}}),
        Value::map({{"classType", "test.ui.Recorder"}, {"args", "text"}}),
    };
    for (const auto& descriptor : cases) {
        const auto recorder = constructor.createAs<Recorder>(ObjectDescriptor(descriptor));
        ASSERT_NE(recorder, nullptr);
        EXPECT_TRUE(recorder->args.empty()) << descriptor.dump();
    }
}

// Conversion follows the parameter types: 17.9 becomes the int 17 and the number 1 becomes true.
TEST(ObjectConstructorTest, ArgumentsReachTheConstructorInOrderAndConvertAsAssignment)
{
    TestObjectConstructor constructor;
    const auto label = std::dynamic_pointer_cast<Label>(
        constructor.createFromName("test.ui::Label", Value::list({"Play", 17.9, 1})));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Play");
    EXPECT_EQ(label->size, 17); // the fraction is cut
    EXPECT_TRUE(label->bold);

    // One null argument still meets the minimum of one and turns into an empty string. The two
    // arguments left out take 12 and false from the registration.
    const auto defaults =
        std::dynamic_pointer_cast<Label>(constructor.createFromName("test.ui.Label", Value::list({nullptr})));
    EXPECT_EQ(defaults->text, "");
    EXPECT_EQ(defaults->size, 12);
    EXPECT_FALSE(defaults->bold);

    // An object travels inside a Value and is handed on as the shared pointer Holder asks for.
    const auto holder = std::dynamic_pointer_cast<Holder>(
        constructor.createFromName("test.ui.Holder", Value::list({Value(std::make_shared<Panel>())})));
    EXPECT_NE(holder->panel, nullptr);
}

// Too few arguments, too many, and an object of the wrong class are errors. The wrong object is
// refused and not turned into a null pointer. The count messages give the short class name.
TEST(ObjectConstructorTest, ErrorsOfTheClassConstructorPassToTheCaller)
{
    TestObjectConstructor constructor;
    EXPECT_THAT([&] { constructor.createFromName("test.ui.Label"); },
                ThrowsMessage<Error>(StrEq("Argument count mismatch on Label. Expected 1 to 3, got 0.")));
    EXPECT_THAT([&] { constructor.createFromName("test.ui.Label", numbers(4)); },
                ThrowsMessage<Error>(StrEq("Argument count mismatch on Label. Expected 1 to 3, got 4.")));
    EXPECT_THAT([&] { constructor.createFromName("test.ui.Holder", Value::list({Value(std::make_shared<Other>())})); },
                ThrowsMessage<Error>(StrEq("Type Coercion failed: cannot convert [object Other] to Panel.")));
}

// Covers both sides of the limit: 30 values arrive whole, the last being 29, and 31 are refused
// with a message that shows the key in its dotted form although the call used "::".
TEST(ObjectConstructorTest, ThirtyArgumentsAreAcceptedAndThirtyOneAreNot)
{
    TestObjectConstructor constructor;
    const auto recorder = std::dynamic_pointer_cast<Recorder>(constructor.createFromName("test.ui.Recorder", numbers(30)));
    ASSERT_EQ(recorder->args.size(), 30u);
    EXPECT_EQ(recorder->args[29], Value(29));

    EXPECT_THAT([&] { constructor.createFromName("test.ui::Recorder", numbers(31)); },
                ThrowsMessage<Error>(StrEq("Unhandled number of arguments passed to constructor of object with "
                                           "classType [test.ui.Recorder].")));
}

// 31 arguments would be an error as well, so getting the message about the class shows that the
// lookup comes before the count check.
TEST(ObjectConstructorTest, AnUnregisteredClassIsReportedFirstInItsNormalisedForm)
{
    TestObjectConstructor constructor;
    EXPECT_THAT([&] { constructor.createFromName("test.ui::Missing", numbers(31)); },
                ThrowsMessage<Error>(StrEq("Unable to create object with classType [test.ui.Missing]. Please make "
                                           "sure its been added to the object constructor.")));
    EXPECT_THAT([&] { constructor.create(Value::map({{"args", Value::list()}})); },
                ThrowsMessage<Error>(StrEq("Unable to create object: the descriptor has no classType.")));
    // A null classType is an error too; its text is left open here.
    EXPECT_THAT([&] { constructor.create(Value::map({{"classType", nullptr}})); }, testing::Throws<Error>());
}

// x and title come from the table inherited from Panel, lines from Label's own. Values convert on
// the way: the string "4.5" becomes 4.5, the number 7 becomes "7" and 3.9 is cut to 3.
TEST(ObjectConstructorTest, PropertiesAreAssignedThroughOwnAndInheritedSetters)
{
    TestObjectConstructor constructor;
    const auto label = constructor.createAs<Label>(ObjectDescriptor::make(
        "test.ui.Label", Value::list({"a"}), Value::map({{"x", "4.5"}, {"title", 7}, {"lines", 3.9}})));
    ASSERT_NE(label, nullptr);
    EXPECT_DOUBLE_EQ(label->x, 4.5);
    EXPECT_EQ(label->title, "7");
    EXPECT_EQ(label->lines, 3);

    // A null and an empty map both mean no properties, so the class's own initial values stay.
    for (const Value& none : {Value(), Value::map()}) {
        const auto plain = constructor.createAs<Label>(ObjectDescriptor::make("test.ui.Label", Value::list({"a"}), none));
        EXPECT_EQ(plain->lines, 1);
        EXPECT_DOUBLE_EQ(plain->x, 0);
    }
}

// Properties are assigned one by one in the order given, without undoing: lines is already 5 when
// _secret fails, and x, which comes after it, keeps its 0.
TEST(ObjectConstructorTest, APropertyDataMayNotAssignFailsAfterTheEarlierOnesWereSet)
{
    TestObjectConstructor constructor;
    // Cleared so that a label from an earlier test cannot pass for the one built here.
    lastLabel.reset();
    // _secret exists, but only as a private member.
    EXPECT_THAT(
        [&] {
            constructor.createFromName("test.ui::Label", Value::list({"a"}),
                                       Value::map({{"lines", 5}, {"_secret", 1}, {"x", 2}}));
        },
        ThrowsMessage<Error>(StrEq("Unknown properties [_secret] on object with classType [test.ui.Label].")));
    ASSERT_NE(lastLabel, nullptr);
    EXPECT_EQ(lastLabel->lines, 5);
    EXPECT_EQ(lastLabel->secret(), 0);
    EXPECT_DOUBLE_EQ(lastLabel->x, 0);

    // A read-only property is known, so it gets a message of its own instead of the one for
    // unknown names.
    EXPECT_THAT([&] { constructor.createFromName("test.ui.Label", Value::list({"a"}), Value::map({{"secret", 1}})); },
                ThrowsMessage<Error>(StrEq("Illegal write to read-only property [secret] on Label.")));
    // The properties must be a map; a list is refused and shown in the message. The empty braces
    // pass no arguments, which Panel's constructor accepts.
    EXPECT_THAT([&] { constructor.createFromName("test.ui.Panel", {}, Value::list({1})); },
                ThrowsMessage<Error>(StrEq("Properties of object with classType [test.ui.Panel] must be an object, "
                                           "not [1].")));
}

TEST(ObjectConstructorTest, ASubclassRegistersAfterTheBaseAndReplacesKeysInPlace)
{
    GameObjectConstructor constructor;
    // Expects the engine's keys unchanged, then test.ui.Panel still ahead of Label, and
    // game.ui.Other last. WaitAction and Panel now build an Other, yet neither key has moved or
    // appears twice.
    EXPECT_EQ(constructor.registeredClassTypes(), [] {
        auto keys = ObjectConstructor().registeredClassTypes();
        for (const char* key : {"test.ui.Panel", "test.ui.Label", "test.ui.Recorder", "test.ui.Holder", "game.ui.Other"})
            keys.push_back(key);
        return keys;
    }());
    // Replaced for every later creation, the engine's key and a key of the base's alike.
    EXPECT_NE(std::dynamic_pointer_cast<Other>(constructor.createFromName("com.quorvane.tindrel.core.action.WaitAction")),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Other>(constructor.createFromName("test.ui.Panel")), nullptr);
    // isRegistered() takes the "::" form as well, although keys are listed with dots.
    EXPECT_TRUE(constructor.isRegistered("game.ui::Other"));
}

// A name is mapped to a factory, so a registry can be chosen by a string. "ObjectConstructor"
// works here without being added first, and an unknown name throws instead of falling back to it.
TEST(ObjectConstructorTest, TheRegistryClassIsChosenByName)
{
    EXPECT_NE(ObjectConstructor::createNamed("ObjectConstructor"), nullptr);
    ObjectConstructor::addObjectConstructorClass("GameObjectConstructor",
                                                 [] { return std::make_shared<GameObjectConstructor>(); });
    // Finding a key that GameObjectConstructor alone registers proves that the factory was used
    // and not the plain registry.
    const auto game = ObjectConstructor::createNamed("GameObjectConstructor");
    EXPECT_TRUE(game->isRegistered("game.ui.Other"));
    EXPECT_THAT([] { ObjectConstructor::createNamed("Nope"); },
                ThrowsMessage<Error>(StrEq("Unknown object constructor class [Nope].")));
}
