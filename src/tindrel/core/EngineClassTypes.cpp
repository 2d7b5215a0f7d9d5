/*
 * Builds the list of engine classes that data may create by name, with the members it may read or
 * assign on them. Property tables are layered: a base's table is inherited first, then the class's
 * own names are added, and ClassType::of joins the result to a key and a factory. makeAll() lists
 * the registrations in the order of KEYS; all() runs it on the first call and shares the result
 * from then on. A new class needs a key and an entry at the same position, with COUNT raised to
 * match. The first call also installs the tooltip registrar.
 */
#include "tindrel/core/EngineClassTypes.hpp"

#include <cmath>
#include <optional>

#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/animation/puppet/SpriteComponent.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/core/action/EventDelayAction.hpp"
#include "tindrel/core/action/ScrollToAction.hpp"
#include "tindrel/core/action/SendEventAction.hpp"
#include "tindrel/core/action/ToggleInteractionAction.hpp"
#include "tindrel/core/action/VideoAction.hpp"
#include "tindrel/core/action/VideoControlAction.hpp"
#include "tindrel/core/action/WaitAction.hpp"
#include "tindrel/core/action/WaitForEventAction.hpp"
#include "tindrel/core/action/WaitForScreenRevealedAction.hpp"
#include "tindrel/data/condition/ConditionOr.hpp"
#include "tindrel/data/condition/EventCountCondition.hpp"
#include "platform/display/Quad.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/native/NativeProgressBar.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/social/friends/FriendSelector.hpp"
#include "tindrel/ui/social/friends/FriendSelectorItem.hpp"
#include "tindrel/ui/tooltips/Tooltip.hpp"
#include "tindrel/ui/tooltips/TooltipManager.hpp"
#include "tindrel/ui/transition/TransitionFade.hpp"
#include "tindrel/ui/transition/TransitionScale.hpp"
#include "tindrel/ui/transition/TransitionSlide.hpp"
#include "tindrel/ui/transition/TransitionSplitSlide.hpp"
#include "tindrel/ui/widget/AnimatedSprite.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/CompositeToggleButton.hpp"
#include "tindrel/ui/widget/LayoutStateButton.hpp"
#include "tindrel/ui/widget/NineSliceBorder.hpp"
#include "tindrel/ui/widget/ProgressBar.hpp"
#include "tindrel/ui/widget/ScrollBar.hpp"
#include "tindrel/ui/widget/ScrollingContainer.hpp"
#include "tindrel/ui/widget/ScrollingGridContainer.hpp"
#include "tindrel/ui/widget/PaginatedTileGroup.hpp"
#include "tindrel/ui/widget/GridLayoutSprite.hpp"
#include "tindrel/ui/widget/IntegratedVideoPlayer.hpp"
#include "tindrel/ui/widget/NativeVideoPlayer.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"
#include "tindrel/ui/widget/ThreeSliceButton.hpp"
#include "tindrel/ui/widget/ThreeSliceProgressBar.hpp"
#include "tindrel/ui/widget/ThreeSliceSprite.hpp"
#include "tindrel/ui/widget/ToggleButton.hpp"
#include "tindrel/ui/widget/ToggleContainer.hpp"
#include "tindrel/ui/widget/ParallaxSprite.hpp"
#include "tindrel/ui/widget/QuadSprite.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/ui/widget/TextInput.hpp"
#include "tindrel/ui/widget/TiledLayoutSprite.hpp"
#include "tindrel/ui/widget/TiledSprite.hpp"

namespace tindrel::core {

// The registry keys, readable without building any factory or table. Position matters: entry i
// here names entry i of all(). Too many keys for COUNT do not compile, but too few do, and leave
// empty views at the end. The package in a key need not follow the C++ namespace:
// NativeProgressBar lives in ui::native but is keyed under "ui.nativeoverlay", and SpriteComponent
// lives in animation::puppet but is keyed under "ui.puppeteer.components". Data finds a class by
// this exact text, so moving a class in C++ must not change its key.
const std::array<std::string_view, EngineClassTypes::COUNT> EngineClassTypes::KEYS = {
    "com.quorvane.tindrel.ui.SpriteBase",
    "com.quorvane.tindrel.ui.widget.QuadSprite",
    "com.quorvane.tindrel.ui.widget.AnimatedSprite",
    "com.quorvane.tindrel.ui.widget.TextField",
    "com.quorvane.tindrel.ui.widget.TextInput",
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
    "com.quorvane.tindrel.data.condition.ConditionOr",
    // The display framework's solid-colour rectangle.
    "platform.display.Quad",
    "com.quorvane.tindrel.ui.transition.TransitionFade",
    "com.quorvane.tindrel.ui.transition.TransitionScale",
    "com.quorvane.tindrel.ui.transition.TransitionSlide",
    "com.quorvane.tindrel.ui.transition.TransitionSplitSlide",
    "com.quorvane.tindrel.animation.particle.ParticleSystem",
};

namespace {

using platform::display::Rectangle;
using platform::runtime::Value;
using namespace tindrel::core::action;
using namespace tindrel::data::condition;

// A rectangle as data writes it: {"x", "y", "width", "height"}, each member 0 when missing;
// null is none.
std::optional<Rectangle> readRectangle(const Value& value)
{
    using ui::layout::LayoutUtil;
    // Null is told apart from an empty map: null gives no rectangle, while a map without members
    // gives one at 0, 0 with no size.
    if (value.isNull())
        return std::nullopt;
    // {"width": 50} becomes x 0, y 0, width 50, height 0. The values fill Rectangle by position,
    // so their order has to stay x, y, width, height.
    return Rectangle{LayoutUtil::getNumberValue(value, "x"), LayoutUtil::getNumberValue(value, "y"),
                     LayoutUtil::getNumberValue(value, "width"), LayoutUtil::getNumberValue(value, "height")};
}

// The reverse of readRectangle, with the same four keys, so a value read from one member can be
// assigned to another. A plain Rectangle may be passed too, as it converts to a filled optional.
Value rectangleValue(const std::optional<Rectangle>& rect)
{
    // The default Value is null, which readRectangle turns back into no rectangle.
    if (!rect)
        return {};
    return Value::map({{"x", rect->x}, {"y", rect->y}, {"width", rect->width}, {"height", rect->height}});
}

// The members data may assign and read, per base class; each subclass's table starts from its
// base's, which is made once. Members whose type no dynamic value can hold (functions, layouts)
// are left out.

// Actions take their settings through their constructors; the holding queue is not owned.
const PropertyTable<Action>& actionProperties()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // reference handed out stays valid for the tables that inherit from it.
    static const auto table = PropertyTable<Action>()
        .get("actionQueue",
             [](const Action& action) {
                 // The action gives a raw pointer, but a Value holds objects by shared ownership.
                 // weak_from_this() finds the queue's existing owners, where a new shared_ptr made
                 // from the raw pointer would delete the queue a second time. If no shared_ptr
                 // owns the queue, lock() gives an empty pointer and does not throw.
                 ActionQueue* queue = action.actionQueue();
                 return queue ? Value(queue->weak_from_this().lock()) : Value();
             })
        .set("actionQueue", [](Action& action, const Value& value) {
            // The converted shared_ptr is a temporary that ends with this statement; the action
            // receives just the raw pointer. Something else must therefore own the queue for as
            // long as the action may use it.
            action.setActionQueue(fromValue<std::shared_ptr<ActionQueue>>(value).get());
        });
    return table;
}

// Conditions take everything through their constructors; their change handler is a function.
const PropertyTable<Condition>& conditionProperties()
{
    // Left empty, so looking up a member name on a condition finds neither setter nor getter. It
    // still gives the condition entries a common base table, and a name added here would reach
    // both of them.
    static const PropertyTable<Condition> table;
    return table;
}

// The display framework's public members of every display object.
const PropertyTable<platform::display::DisplayObject>& displayObjectProperties()
{
    using platform::display::DisplayObject;
    // Each name is tied to a getter and setter pair, so an assignment from data goes through the
    // same setter that code calls. The pairs are DisplayObject's own functions. A subclass that
    // declares its own version without overriding has to register the name again, as
    // NativeProgressBar does with "visible". SpriteComponent and Quad take this table directly;
    // the sprites reach it through containerProperties() and spriteBaseProperties().
    static const auto table = PropertyTable<DisplayObject>()
        .property("x", &DisplayObject::x, &DisplayObject::setX)
        .property("y", &DisplayObject::y, &DisplayObject::setY)
        .property("width", &DisplayObject::width, &DisplayObject::setWidth)
        .property("height", &DisplayObject::height, &DisplayObject::setHeight)
        .property("scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX)
        .property("scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY)
        .property("pivotX", &DisplayObject::pivotX, &DisplayObject::setPivotX)
        .property("pivotY", &DisplayObject::pivotY, &DisplayObject::setPivotY)
        .property("rotation", &DisplayObject::rotation, &DisplayObject::setRotation)
        .property("alpha", &DisplayObject::alpha, &DisplayObject::setAlpha)
        .property("visible", &DisplayObject::visible, &DisplayObject::setVisible)
        .property("touchable", &DisplayObject::touchable, &DisplayObject::setTouchable)
        .property("name", &DisplayObject::name, &DisplayObject::setName)
        .property("blendMode", &DisplayObject::blendMode, &DisplayObject::setBlendMode)
        .property("useHandCursor", &DisplayObject::useHandCursor, &DisplayObject::setUseHandCursor)
        .property("colorMultiplier", &DisplayObject::colorMultiplier, &DisplayObject::setColorMultiplier)
        .property("colorOffset", &DisplayObject::colorOffset, &DisplayObject::setColorOffset);
    return table;
}

// A container adds its clip rectangle.
const PropertyTable<platform::display::DisplayObjectContainer>& containerProperties()
{
    using platform::display::DisplayObjectContainer;
    // The rectangle needs lambdas instead of member pointers because it has to be turned into a
    // map for data and back again.
    static const auto table = PropertyTable<DisplayObjectContainer>()
        .inherit(displayObjectProperties())
        .get("clipRect", [](const DisplayObjectContainer& container) { return rectangleValue(container.clipRect()); })
        .set("clipRect", [](DisplayObjectContainer& container, const Value& value) {
            // Assigning null passes an empty optional, which stands for no clip rectangle.
            // {"width": 100, "height": 50} passes one at 0, 0. The whole rectangle is replaced, so
            // a member left out becomes 0 and does not keep its earlier value.
            container.setClipRect(readRectangle(value));
        });
    return table;
}

// The sprite base's public members, with those of the display framework it exposes. The layouts
// and the batch organizer are the engine's own business.
const PropertyTable<ui::SpriteBase>& spriteBaseProperties()
{
    using ui::SpriteBase;
    using ui::layout::LayoutUtil;
    // The base table of nearly every widget here, so a name added to it becomes reachable on all
    // the classes that inherit it, screens and particle systems included. The names under readOnly
    // do have a setter, which throws: data that assigns "image" or "isCulled" gets an error, not
    // the null lookup an unknown name gives.
    static const auto table = PropertyTable<SpriteBase>()
        .inherit(containerProperties())
        .get("position",
             [](const SpriteBase& sprite) {
                 // The map is made anew from x and y at each read, so changing it does not move
                 // the sprite; it has to be assigned back to "position". The same numbers can also
                 // be reached singly through the inherited "x" and "y".
                 return Value::map({{"x", sprite.x()}, {"y", sprite.y()}});
             })
        .set("position",
             [](SpriteBase& sprite, const Value& value) { sprite.setPosition(LayoutUtil::readPoint(value)); })
        .field("tileUVs", &SpriteBase::tileUVs)
        .get("cullRect",
             [](const SpriteBase& sprite) {
                 // Here an unset rectangle is marked by a NaN in x, not by an empty optional as
                 // with clipRect.
                 const Rectangle rect = sprite.cullRect();
                 // The marker is turned into null so that data sees unset the same way for both
                 // rectangles, and assigning that null back clears it again through readRectangle.
                 // The test needs isnan because NaN compares unequal even to itself.
                 return std::isnan(rect.x) ? Value() : rectangleValue(rect);
             })
        .set("cullRect", [](SpriteBase& sprite, const Value& value) { sprite.setCullRect(readRectangle(value)); })
        .property("pivotXPercent", &SpriteBase::pivotXPercent, &SpriteBase::setPivotXPercent)
        .property("pivotYPercent", &SpriteBase::pivotYPercent, &SpriteBase::setPivotYPercent)
        .property("doCull", &SpriteBase::doCull, &SpriteBase::setDoCull)
        .property("hAlignment", &SpriteBase::hAlignment, &SpriteBase::setHAlignment)
        .property("vAlignment", &SpriteBase::vAlignment, &SpriteBase::setVAlignment)
        .property("hFlip", &SpriteBase::hFlip, &SpriteBase::setHFlip)
        .property("vFlip", &SpriteBase::vFlip, &SpriteBase::setVFlip)
        .property("snapToPixels", &SpriteBase::snapToPixels, &SpriteBase::setSnapToPixels)
        .property("showDebug", &SpriteBase::showDebug, &SpriteBase::setShowDebug)
        .property("paused", &SpriteBase::paused, &SpriteBase::setPaused)
        .readOnly("image", &SpriteBase::image)
        .readOnly("isCulled", &SpriteBase::isCulled)
        .readOnly("allowChildren", &SpriteBase::allowChildren)
        .readOnly("initialized", &SpriteBase::initialized);
    return table;
}

// A button's flags and phase, its selected and enabled marks, and its state textures (which
// data may replace but not read).
template <class T> PropertyTable<T> buttonProperties()
{
    using ui::widget::ButtonBase;
    // A template, so that the table has the registered class as its type and the caller can chain
    // more names onto it; member pointers of ButtonBase work for T because T derives from it. The
    // result is returned by value and made anew at each call, so such additions stay with one
    // class. Names are matched exactly by findProperty, so "stopTouchPropogation" and
    // "dissabledAsset" must stay spelled as they are for data that uses them. The five textures
    // have setters alone, so findGetter gives null for them.
    return PropertyTable<T>()
        .inherit(spriteBaseProperties())
        .field("ignoreReleasePos", &ButtonBase::ignoreReleasePos)
        .field("stopTouchPropogation", &ButtonBase::stopTouchPropogation)
        .property("triggerPhase", &ButtonBase::triggerPhase, &ButtonBase::setTriggerPhase)
        .property("selected", &ButtonBase::selected, &ButtonBase::setSelected)
        .property("enabled", &ButtonBase::enabled, &ButtonBase::setEnabled)
        .readOnly("isMouseDown", &ButtonBase::isMouseDown)
        .readOnly("state", &ButtonBase::state)
        .set("upAsset", &ButtonBase::setUpAsset)
        .set("hoverAsset", &ButtonBase::setHoverAsset)
        .set("selectedAsset", &ButtonBase::setSelectedAsset)
        .set("downAsset", &ButtonBase::setDownAsset)
        .set("dissabledAsset", &ButtonBase::setDissabledAsset);
}

// A text button adds its label.
template <class T> PropertyTable<T> textButtonProperties()
{
    using ui::widget::TextButtonBase;
    // Extends the button table, so the label comes on top of the sprite and button names. Data can
    // read the label but gets an error when it tries to put another in its place.
    return buttonProperties<T>().readOnly("textField", &TextButtonBase::textField);
}

// A toggle's radio flags may be set but not read; its value is switched by toggle().
template <class T> PropertyTable<T> toggleProperties()
{
    using ui::widget::ToggleButton;
    // The third layer on top of the sprite names: button, then text button, then toggle. Assigning
    // "isOn" throws, so data cannot switch a toggle by name. The two flags above it are the other
    // way round: they can be assigned, but findGetter gives null for them.
    return textButtonProperties<T>()
        .set("radioButtonBehaviour", &ToggleButton::setRadioButtonBehaviour)
        .set("triggerOnDownState", &ToggleButton::setTriggerOnDownState)
        .readOnly("isOn", &ToggleButton::isOn);
}

// A three-slice sprite's inner rectangle and image, which its set-up makes.
template <class T> PropertyTable<T> threeSliceProperties()
{
    using ui::widget::ThreeSliceSprite;
    // Shared by the plain three-slice sprite and the progress bar made from it. The bounds go
    // through a lambda because a rectangle has to become a map; the image is returned by its own
    // getter. Assigning either one throws.
    return PropertyTable<T>()
        .inherit(spriteBaseProperties())
        .readOnly("innerBounds", [](const T& sprite) { return rectangleValue(sprite.innerBounds()); })
        .readOnly("scaleThreeImage", &ThreeSliceSprite::scaleThreeImage);
}

// A scrolling container's panel, axis flags and end positions; the attached bars are set by code.
template <class T> PropertyTable<T> scrollingProperties()
{
    using ui::widget::ScrollingContainer;
    // The two axis flags are not alike: "scrollY" can be assigned, while assigning "scrollX"
    // throws. The end positions can be read, so data can learn how far the panel goes but not move
    // those limits.
    return PropertyTable<T>()
        .inherit(spriteBaseProperties())
        .readOnly("panel", &ScrollingContainer::panel)
        .readOnly("scrollX", &ScrollingContainer::scrollX)
        .property("scrollY", &ScrollingContainer::scrollY, &ScrollingContainer::setScrollY)
        .readOnly("topPos", &ScrollingContainer::topPos)
        .readOnly("bottomPos", &ScrollingContainer::bottomPos);
}

// A video player's path and stored settings; the completion function is code's.
template <class T> PropertyTable<T> videoPlayerProperties()
{
    using ui::widget::NativeVideoPlayer;
    // Path, loop and frame rate enter through the constructor and are read-only afterwards, so
    // data has to give them when it creates the player. "endEvent" is no constructor argument here
    // and can be assigned at any time.
    return PropertyTable<T>()
        .inherit(spriteBaseProperties())
        .property("endEvent", &NativeVideoPlayer::endEvent, &NativeVideoPlayer::setEndEvent)
        .readOnly("path", &NativeVideoPlayer::path)
        .readOnly("loop", &NativeVideoPlayer::loop)
        .readOnly("fps", &NativeVideoPlayer::fps)
        .readOnly("videoComplete", &NativeVideoPlayer::videoComplete);
}

// The framework's quad: its place, look and colour.
PropertyTable<platform::display::Quad> quadProperties()
{
    using platform::display::Quad;
    // Built on the display object table, not the sprite one, so a quad has "x" and "y" but no
    // "position", "clipRect" or "cullRect". Returned by value without a static because just one
    // registration uses it.
    return PropertyTable<Quad>().inherit(displayObjectProperties()).property("color", &Quad::color, &Quad::setColor);
}

// A screen's flags and sounds. Its transitions are built from its layout item or assigned by
// its own code; the backdrop generator is a function.
PropertyTable<ui::screen::ScreenBase> screenBaseProperties()
{
    using ui::screen::ScreenBase;
    // Also the base of the dialog and the friend selector, so a name added here reaches those two
    // as well. The first three names are bound to data members and written directly; the sound
    // files go through setters. The transitions can be read, but assigning them by name throws.
    return PropertyTable<ScreenBase>()
        .inherit(spriteBaseProperties())
        .field("layerName", &ScreenBase::layerName)
        .field("isModal", &ScreenBase::isModal)
        .field("playTransitionSoundOnce", &ScreenBase::playTransitionSoundOnce)
        .property("inSoundFile", &ScreenBase::inSoundFile, &ScreenBase::setInSoundFile)
        .property("outSoundFile", &ScreenBase::outSoundFile, &ScreenBase::setOutSoundFile)
        .readOnly("inTransition", &ScreenBase::inTransition)
        .readOnly("outTransition", &ScreenBase::outTransition);
}

// The public flags of every transition kind.
const PropertyTable<ui::transition::TransitionBase>& transitionProperties()
{
    using ui::transition::TransitionBase;
    // The flags are bound straight to data members, so an assignment runs no setter. Timing,
    // target and direction are absent: data gives those as constructor arguments, and they cannot
    // be read or changed by name afterwards.
    static const auto table = PropertyTable<TransitionBase>()
                                  .field("blocksOthers", &TransitionBase::blocksOthers)
                                  .field("blocksInput", &TransitionBase::blocksInput)
                                  .field("blocksScreenInput", &TransitionBase::blocksScreenInput);
    return table;
}

// Writes a colour under the four keys that readColor looks for, so a colour read from one emitter
// can be assigned to another. The map is a copy; changing it leaves the emitter alone until it is
// assigned back.
Value colorValue(const utils::ColorArgb& c)
{
    return Value::map({{"red", c.red}, {"green", c.green}, {"blue", c.blue}, {"alpha", c.alpha}});
}

// There is no null case as in readRectangle, since the result is a plain colour and not an
// optional: a colour parameter cannot be unset.
utils::ColorArgb readColor(const Value& value)
{
    using ui::layout::LayoutUtil;
    // {"red": 1} gives red 1 and 0 for green, blue and alpha, so data that wants to change one
    // channel has to send the other three along. The braces fill the colour by position, so this
    // order must match the order of the members in ColorArgb.
    return {LayoutUtil::getNumberValue(value, "red"), LayoutUtil::getNumberValue(value, "green"),
            LayoutUtil::getNumberValue(value, "blue"), LayoutUtil::getNumberValue(value, "alpha")};
}

// An emitter's parameters, as its config sets them; colours as {"red", "green", "blue",
// "alpha"}, each member 0 when missing.
PropertyTable<animation::particle::ParticleSystem> particleSystemProperties()
{
    using animation::particle::ParticleSystem;
    // Numbers, factors and the texture go through getter and setter pairs, while the four colours
    // need lambdas to pass through colorValue and readColor. Similar names differ in what data may
    // do: "maxCapacity" and "maxNumParticles" can be assigned, but "capacity" and "numParticles"
    // are results and throw on assignment, as do "isEmitting" and "particleSystemName". Assigning
    // a colour replaces all four of its channels.
    return PropertyTable<ParticleSystem>()
        .inherit(spriteBaseProperties())
        .property("emitterXVariance", &ParticleSystem::emitterXVariance, &ParticleSystem::setEmitterXVariance)
        .property("emitterYVariance", &ParticleSystem::emitterYVariance, &ParticleSystem::setEmitterYVariance)
        .property("gravityX", &ParticleSystem::gravityX, &ParticleSystem::setGravityX)
        .property("gravityY", &ParticleSystem::gravityY, &ParticleSystem::setGravityY)
        .property("emitterType", &ParticleSystem::emitterType, &ParticleSystem::setEmitterType)
        .property("maxNumParticles", &ParticleSystem::maxNumParticles, &ParticleSystem::setMaxNumParticles)
        .property("lifespan", &ParticleSystem::lifespan, &ParticleSystem::setLifespan)
        .property("lifespanVariance", &ParticleSystem::lifespanVariance, &ParticleSystem::setLifespanVariance)
        .property("startSize", &ParticleSystem::startSize, &ParticleSystem::setStartSize)
        .property("startSizeVariance", &ParticleSystem::startSizeVariance, &ParticleSystem::setStartSizeVariance)
        .property("endSize", &ParticleSystem::endSize, &ParticleSystem::setEndSize)
        .property("endSizeVariance", &ParticleSystem::endSizeVariance, &ParticleSystem::setEndSizeVariance)
        .property("emitAngle", &ParticleSystem::emitAngle, &ParticleSystem::setEmitAngle)
        .property("emitAngleVariance", &ParticleSystem::emitAngleVariance, &ParticleSystem::setEmitAngleVariance)
        .property("startRotation", &ParticleSystem::startRotation, &ParticleSystem::setStartRotation)
        .property("startRotationVariance", &ParticleSystem::startRotationVariance, &ParticleSystem::setStartRotationVariance)
        .property("endRotation", &ParticleSystem::endRotation, &ParticleSystem::setEndRotation)
        .property("endRotationVariance", &ParticleSystem::endRotationVariance, &ParticleSystem::setEndRotationVariance)
        .property("speed", &ParticleSystem::speed, &ParticleSystem::setSpeed)
        .property("speedVariance", &ParticleSystem::speedVariance, &ParticleSystem::setSpeedVariance)
        .property("radialAcceleration", &ParticleSystem::radialAcceleration, &ParticleSystem::setRadialAcceleration)
        .property("radialAccelerationVariance", &ParticleSystem::radialAccelerationVariance, &ParticleSystem::setRadialAccelerationVariance)
        .property("tangentialAcceleration", &ParticleSystem::tangentialAcceleration, &ParticleSystem::setTangentialAcceleration)
        .property("tangentialAccelerationVariance", &ParticleSystem::tangentialAccelerationVariance, &ParticleSystem::setTangentialAccelerationVariance)
        .property("maxRadius", &ParticleSystem::maxRadius, &ParticleSystem::setMaxRadius)
        .property("maxRadiusVariance", &ParticleSystem::maxRadiusVariance, &ParticleSystem::setMaxRadiusVariance)
        .property("minRadius", &ParticleSystem::minRadius, &ParticleSystem::setMinRadius)
        .property("rotatePerSecond", &ParticleSystem::rotatePerSecond, &ParticleSystem::setRotatePerSecond)
        .property("rotatePerSecondVariance", &ParticleSystem::rotatePerSecondVariance, &ParticleSystem::setRotatePerSecondVariance)
        .property("emitterX", &ParticleSystem::emitterX, &ParticleSystem::setEmitterX)
        .property("emitterY", &ParticleSystem::emitterY, &ParticleSystem::setEmitterY)
        .property("emissionRate", &ParticleSystem::emissionRate, &ParticleSystem::setEmissionRate)
        .property("maxCapacity", &ParticleSystem::maxCapacity, &ParticleSystem::setMaxCapacity)
        .property("blendFactorSource", &ParticleSystem::blendFactorSource, &ParticleSystem::setBlendFactorSource)
        .property("blendFactorDestination", &ParticleSystem::blendFactorDestination, &ParticleSystem::setBlendFactorDestination)
        .property("texture", &ParticleSystem::texture, &ParticleSystem::setTexture)
        .get("startColor", [](const ParticleSystem& system) { return colorValue(system.startColor()); })
        .set("startColor", [](ParticleSystem& system, const Value& value) { system.setStartColor(readColor(value)); })
        .get("startColorVariance", [](const ParticleSystem& system) { return colorValue(system.startColorVariance()); })
        .set("startColorVariance", [](ParticleSystem& system, const Value& value) { system.setStartColorVariance(readColor(value)); })
        .get("endColor", [](const ParticleSystem& system) { return colorValue(system.endColor()); })
        .set("endColor", [](ParticleSystem& system, const Value& value) { system.setEndColor(readColor(value)); })
        .get("endColorVariance", [](const ParticleSystem& system) { return colorValue(system.endColorVariance()); })
        .set("endColorVariance", [](ParticleSystem& system, const Value& value) { system.setEndColorVariance(readColor(value)); })
        .readOnly("isEmitting", &ParticleSystem::isEmitting)
        .readOnly("capacity", &ParticleSystem::capacity)
        .readOnly("numParticles", &ParticleSystem::numParticles)
        .readOnly("particleSystemName", &ParticleSystem::particleSystemName);
}

} // namespace

// One entry per class, in KEYS order, written as
//     ClassType::of<T>("<package>::<Class>", ClassType::constructor<T, Params...>(defaults),
//                      PropertyTable<T>().inherit(<base's table>).property("name", &T::name, &T::setName) ...)
// The name is the one the class's qualifiedClassName() gives. Every public member the class
// adds goes into its table: read-write through property or field, read-only through readOnly.
namespace {

// Builds the registrations in one fixed order that must follow KEYS, since nothing here compares
// the two lists. An entry put in the wrong place would still compile. Besides filling the list it
// installs the tooltip registrar on the way, so all() is its one caller and keeps the result.
// Constructor defaults are checked as the entries are made: more defaults than parameters throws
// from here, not when data first creates the object.
std::vector<ClassType> makeAll()
{
    std::vector<ClassType> types;
    // ClassType::of turns the "::" into ".", which gives "com.quorvane.tindrel.ui.SpriteBase", the
    // first of KEYS. With one parameter and one default, 0 or 1 arguments are accepted; with none,
    // the sprite gets the empty text.
    types.push_back(ClassType::of<ui::SpriteBase>(ui::SpriteBase::PACKAGE + "::SpriteBase",
                                                  ClassType::constructor<ui::SpriteBase, std::string>({""}),
                                                  spriteBaseProperties()));
    {
        using namespace ui::widget;
        // With no parameter types the factory accepts an empty argument list and nothing else; one
        // argument gives the error "Expected 0, got 1". The same holds for the other entries
        // written as constructor<T>() with no further types.
        types.push_back(ClassType::of<QuadSprite>(QuadSprite::PACKAGE + "::QuadSprite",
                                                  ClassType::constructor<QuadSprite>(),
                                                  PropertyTable<QuadSprite>()
                                                      .inherit(spriteBaseProperties())
                                                      .property("color", &QuadSprite::color, &QuadSprite::setColor)));
        // Data can set the arguments for the completion callback but cannot read them back, and
        // the callback itself has no name here because a Value cannot hold a function. The frame
        // rate can change while the clip and its frame count are read-only.
        types.push_back(ClassType::of<AnimatedSprite>(
            AnimatedSprite::PACKAGE + "::AnimatedSprite", ClassType::constructor<AnimatedSprite>(),
            PropertyTable<AnimatedSprite>()
                .inherit(spriteBaseProperties())
                .property("fps", &AnimatedSprite::fps, &AnimatedSprite::setFps)
                .property("numDigitsInFrameIndex", &AnimatedSprite::numDigitsInFrameIndex,
                          &AnimatedSprite::setNumDigitsInFrameIndex)
                .set("onCompleteCallbackArgs", &AnimatedSprite::setOnCompleteCallbackArgs)
                .readOnly("clip", &AnimatedSprite::clip)
                .readOnly("totalFrames", &AnimatedSprite::totalFrames)));
        // The text and its style can be assigned, while the results of drawing it (bounds, texture
        // and the redraw flag) are read-only. Four members need lambdas: the filter list has to be
        // copied in both directions, the bounds have to become a map, and "textField" gives the
        // field itself.
        types.push_back(ClassType::of<TextField>(
            TextField::PACKAGE + "::TextField", ClassType::constructor<TextField>(),
            PropertyTable<TextField>()
                .inherit(spriteBaseProperties())
                .property("text", &TextField::text, &TextField::setText)
                .property("fontName", &TextField::fontName, &TextField::setFontName)
                .property("fontSize", &TextField::fontSize, &TextField::setFontSize)
                .property("color", &TextField::color, &TextField::setColor)
                .property("leading", &TextField::leading, &TextField::setLeading)
                .property("hAlign", &TextField::hAlign, &TextField::setHAlign)
                .property("vAlign", &TextField::vAlign, &TextField::setVAlign)
                .property("border", &TextField::border, &TextField::setBorder)
                .property("bold", &TextField::bold, &TextField::setBold)
                .property("italic", &TextField::italic, &TextField::setItalic)
                .property("underline", &TextField::underline, &TextField::setUnderline)
                .property("kerning", &TextField::kerning, &TextField::setKerning)
                .property("kerningValue", &TextField::kerningValue, &TextField::setKerningValue)
                .property("monospacing", &TextField::monospacing, &TextField::setMonospacing)
                .property("autoScale", &TextField::autoScale, &TextField::setAutoScale)
                .property("autoSize", &TextField::autoSize, &TextField::setAutoSize)
                .property("batchable", &TextField::batchable, &TextField::setBatchable)
                .get("nativeFilters",
                     [](const TextField& field) {
                         // Copies the filters into a new list, so adding to the list data receives
                         // does not add a filter; the changed list has to be assigned back. The
                         // function is called once for the start and once for the end, which works
                         // as long as it returns a reference to one and the same container.
                         return Value::fromList(platform::runtime::ValueList(field.nativeFilters().begin(),
                                                                             field.nativeFilters().end()));
                     })
                .set("nativeFilters",
                     [](TextField& field, const Value& value) {
                         // Starts empty, so assigning null, or anything else that is not a list,
                         // removes the filters and raises no error.
                         std::vector<Value> filters;
                         // The test comes first so that asList() is asked of lists alone. As
                         // above, the start and the end must come from the same list.
                         if (value.isList())
                             filters.assign(value.asList().begin(), value.asList().end());
                         // The new filters replace the old ones as a whole; nothing is merged with
                         // what the field had.
                         field.setNativeFilters(filters);
                     })
                .readOnly("textBounds",
                          [](const TextField& field) {
                              // Getters receive a const object, but textBounds() cannot be called
                              // on one, hence the cast. It is allowed because the factory creates
                              // the field as a non-const object. Reading this member may therefore
                              // change the field's inner state, unlike a plain getter.
                              return rectangleValue(const_cast<TextField&>(field).textBounds());
                          })
                .readOnly("textField",
                          [](const TextField& field) {
                              // Gives the field itself, under the same name by which a text button
                              // gives its label, so data can use one name for both.
                              // shared_from_this() joins the existing owners and throws when there
                              // are none; fields made by the factory have one, as it uses
                              // make_shared. The first cast goes back down to TextField, and the
                              // second drops the const that the getter's parameter brought in.
                              return Value(std::const_pointer_cast<TextField>(
                                  std::static_pointer_cast<const TextField>(field.shared_from_this())));
                          })
                .readOnly("isRenderedText", &TextField::isRenderedText)
                .readOnly("requiresRedraw", &TextField::requiresRedraw)
                .readOnly("renderedTexture", &TextField::renderedTexture)));
        // The settings can be assigned, but the two parts the input is made of can just be read,
        // so data cannot swap them for others.
        types.push_back(ClassType::of<TextInput>(
            TextInput::PACKAGE + "::TextInput", ClassType::constructor<TextInput>(),
            PropertyTable<TextInput>()
                .inherit(spriteBaseProperties())
                .property("prompt", &TextInput::prompt, &TextInput::setPrompt)
                .property("embedFonts", &TextInput::embedFonts, &TextInput::setEmbedFonts)
                .property("wordWrap", &TextInput::wordWrap, &TextInput::setWordWrap)
                .property("maxChars", &TextInput::maxChars, &TextInput::setMaxChars)
                .readOnly("textInput", &TextInput::textInput)
                .readOnly("background", &TextInput::background)));
        // The shared button table is used as it is, with nothing added.
        types.push_back(ClassType::of<ButtonBase>(ButtonBase::PACKAGE + "::ButtonBase",
                                                  ClassType::constructor<ButtonBase>(),
                                                  buttonProperties<ButtonBase>()));
        // Uses the table one layer up, so "textField" is available here but not on ButtonBase.
        types.push_back(ClassType::of<TextButtonBase>(TextButtonBase::PACKAGE + "::TextButtonBase",
                                                      ClassType::constructor<TextButtonBase>(),
                                                      textButtonProperties<TextButtonBase>()));
        // Starts from the plain button table and not the text button one, so this class has no
        // "textField" name. The tree for the current state can be read; it changes through the
        // button and not by assignment.
        types.push_back(ClassType::of<LayoutStateButton>(
            LayoutStateButton::PACKAGE + "::LayoutStateButton", ClassType::constructor<LayoutStateButton>(),
            buttonProperties<LayoutStateButton>().readOnly("currentStateTree", &LayoutStateButton::currentStateTree)));
        // The generator, items, filter and page buttons are code's.
        types.push_back(ClassType::of<PaginatedTileGroup>(
            PaginatedTileGroup::PACKAGE + "::PaginatedTileGroup", ClassType::constructor<PaginatedTileGroup>(),
            PropertyTable<PaginatedTileGroup>()
                .inherit(spriteBaseProperties())
                .readOnly("currentPage", &PaginatedTileGroup::currentPage)
                .readOnly("totalPages", &PaginatedTileGroup::totalPages)));
        // Repeat and fill are separate for the two axes, so data can tile in one direction and
        // leave the other alone.
        types.push_back(ClassType::of<TiledSprite>(
            TiledSprite::PACKAGE + "::TiledSprite", ClassType::constructor<TiledSprite>(),
            PropertyTable<TiledSprite>()
                .inherit(spriteBaseProperties())
                .property("repeatX", &TiledSprite::repeatX, &TiledSprite::setRepeatX)
                .property("repeatY", &TiledSprite::repeatY, &TiledSprite::setRepeatY)
                .property("fillWidth", &TiledSprite::fillWidth, &TiledSprite::setFillWidth)
                .property("fillHeight", &TiledSprite::fillHeight, &TiledSprite::setFillHeight)));
        // The same four names as TiledSprite, written out again because they are bound to this
        // class's own functions. Data can change the key from one class to the other and keep its
        // assignments, so a name added to one belongs in both.
        types.push_back(ClassType::of<TiledLayoutSprite>(
            TiledLayoutSprite::PACKAGE + "::TiledLayoutSprite", ClassType::constructor<TiledLayoutSprite>(),
            PropertyTable<TiledLayoutSprite>()
                .inherit(spriteBaseProperties())
                .property("repeatX", &TiledLayoutSprite::repeatX, &TiledLayoutSprite::setRepeatX)
                .property("repeatY", &TiledLayoutSprite::repeatY, &TiledLayoutSprite::setRepeatY)
                .property("fillWidth", &TiledLayoutSprite::fillWidth, &TiledLayoutSprite::setFillWidth)
                .property("fillHeight", &TiledLayoutSprite::fillHeight, &TiledLayoutSprite::setFillHeight)));
        // Unlike the three-slice and native progress bars, this one takes an optional text
        // argument, empty when left out. "progress" and "progressDirection" are spelled the same
        // in all three, so data can drive them alike.
        types.push_back(ClassType::of<ProgressBar>(
            ProgressBar::PACKAGE + "::ProgressBar", ClassType::constructor<ProgressBar, std::string>({""}),
            PropertyTable<ProgressBar>()
                .inherit(spriteBaseProperties())
                .property("progress", &ProgressBar::progress, &ProgressBar::setProgress)
                .property("progressDirection", &ProgressBar::progressDirection, &ProgressBar::setProgressDirection)));
        // The inner bounds are turned into the same map form as the clip and cull rectangles, so
        // data can copy them into one of those. Both names are read-only, and assigning them
        // throws.
        types.push_back(ClassType::of<NineSliceBorder>(
            NineSliceBorder::PACKAGE + "::NineSliceBorder", ClassType::constructor<NineSliceBorder>(),
            PropertyTable<NineSliceBorder>()
                .inherit(spriteBaseProperties())
                .readOnly("innerBounds",
                          [](const NineSliceBorder& border) { return rectangleValue(border.innerBounds()); })
                .readOnly("scaleNineImage", &NineSliceBorder::scaleNineImage)));
        // Built from the text button table, not the three-slice one: in spite of its name it does
        // not offer "innerBounds" or "scaleThreeImage".
        types.push_back(ClassType::of<ThreeSliceButton>(ThreeSliceButton::PACKAGE + "::ThreeSliceButton",
                                                        ClassType::constructor<ThreeSliceButton>(),
                                                        textButtonProperties<ThreeSliceButton>()));
        // The two progress names are chained onto a fresh copy of the three-slice table, so they
        // do not appear on ThreeSliceSprite, which is registered next.
        types.push_back(ClassType::of<ThreeSliceProgressBar>(
            ThreeSliceProgressBar::PACKAGE + "::ThreeSliceProgressBar", ClassType::constructor<ThreeSliceProgressBar>(),
            threeSliceProperties<ThreeSliceProgressBar>()
                .property("progress", &ThreeSliceProgressBar::progress, &ThreeSliceProgressBar::setProgress)
                .property("progressDirection", &ThreeSliceProgressBar::progressDirection,
                          &ThreeSliceProgressBar::setProgressDirection)));
        // The shared table alone; the class gives data no further names.
        types.push_back(ClassType::of<ThreeSliceSprite>(ThreeSliceSprite::PACKAGE + "::ThreeSliceSprite",
                                                        ClassType::constructor<ThreeSliceSprite>(),
                                                        threeSliceProperties<ThreeSliceSprite>()));
        // Has the same names as ToggleButton and adds none, so what sets the two apart cannot be
        // reached by name.
        types.push_back(ClassType::of<CompositeToggleButton>(CompositeToggleButton::PACKAGE + "::CompositeToggleButton",
                                                             ClassType::constructor<CompositeToggleButton>(),
                                                             toggleProperties<CompositeToggleButton>()));
        // The key and the factory are its own, while the table comes from the same template as the
        // entry before it.
        types.push_back(ClassType::of<ToggleButton>(ToggleButton::PACKAGE + "::ToggleButton",
                                                    ClassType::constructor<ToggleButton>(),
                                                    toggleProperties<ToggleButton>()));
        // The members and their functions are the container's own business.
        types.push_back(ClassType::of<ToggleContainer>(ToggleContainer::PACKAGE + "::ToggleContainer",
                                                       ClassType::constructor<ToggleContainer>(),
                                                       PropertyTable<ToggleContainer>().inherit(spriteBaseProperties())));
        // The target is held by a weak pointer, so the sprite does not keep it alive. Reading
        // "target" locks that pointer and gives an empty one once the target is gone, so data has
        // to expect that even after a successful assignment. The offsets are plain data members,
        // and assigning them runs no setter.
        types.push_back(ClassType::of<ParallaxSprite>(
            ParallaxSprite::PACKAGE + "::ParallaxSprite", ClassType::constructor<ParallaxSprite>(),
            PropertyTable<ParallaxSprite>()
                .inherit(spriteBaseProperties())
                .field("offsetX", &ParallaxSprite::offsetX)
                .field("offsetY", &ParallaxSprite::offsetY)
                .get("target", [](const ParallaxSprite& sprite) { return Value(sprite.target.lock()); })
                .set("target", [](ParallaxSprite& sprite, const Value& value) {
                    // The converted shared_ptr is stored as a weak pointer and its own share ends
                    // here, so the target must be owned elsewhere, for example by its parent. The
                    // type asked for is DisplayObject, so a target need not be a sprite.
                    sprite.target = fromValue<std::shared_ptr<platform::display::DisplayObject>>(value);
                })));
        // Inherits the sprite names and adds none; its grid settings are not reachable by name.
        types.push_back(ClassType::of<GridLayoutSprite>(GridLayoutSprite::PACKAGE + "::GridLayoutSprite",
                                                        ClassType::constructor<GridLayoutSprite>(),
                                                        PropertyTable<GridLayoutSprite>().inherit(spriteBaseProperties())));
    }
    // The class name is written in full from here on because the block with the widget namespace
    // has ended. No arguments are accepted, so flags and sounds are assigned after creation.
    types.push_back(ClassType::of<ui::screen::ScreenBase>(ui::screen::ScreenBase::PACKAGE + "::ScreenBase",
                                                          ClassType::constructor<ui::screen::ScreenBase>(),
                                                          screenBaseProperties()));
    // The dialog's texts, buttons and callbacks come through setup, in code.
    types.push_back(ClassType::of<ui::dialog::DialogBase>(ui::dialog::DialogBase::PACKAGE + "::DialogBase",
                                                          ClassType::constructor<ui::dialog::DialogBase>(),
                                                          PropertyTable<ui::dialog::DialogBase>().inherit(
                                                              screenBaseProperties())));
    // Registering the tooltip also lets layout items' "tooltip" keys reach the tooltip manager.
    ui::tooltips::TooltipManager::installSpriteRegistrar();
    // The size limits and the padding can be read, but assigning them throws, so data cannot
    // resize a tooltip through these names. The registrar call just above runs once per build of
    // the list, and so once for the program as long as that build succeeds.
    types.push_back(ClassType::of<ui::tooltips::Tooltip>(
        ui::tooltips::Tooltip::PACKAGE + "::Tooltip", ClassType::constructor<ui::tooltips::Tooltip>(),
        PropertyTable<ui::tooltips::Tooltip>()
            .inherit(spriteBaseProperties())
            .readOnly("maxTooltipWidth", &ui::tooltips::Tooltip::maxTooltipWidth)
            .readOnly("maxTooltipHeight", &ui::tooltips::Tooltip::maxTooltipHeight)
            .readOnly("padding", &ui::tooltips::Tooltip::padding)));
    // Data can switch the bar on and off, but its position is read-only: assigning
    // "scrollPercentage" throws and scrolls nothing. The orientation is fixed in the same way.
    types.push_back(ClassType::of<ui::widget::ScrollBar>(
        ui::widget::ScrollBar::PACKAGE + "::ScrollBar", ClassType::constructor<ui::widget::ScrollBar>(),
        PropertyTable<ui::widget::ScrollBar>()
            .inherit(spriteBaseProperties())
            .property("enabled", &ui::widget::ScrollBar::enabled, &ui::widget::ScrollBar::setEnabled)
            .readOnly("scrollPercentage", &ui::widget::ScrollBar::scrollPercentage)
            .readOnly("orientation", &ui::widget::ScrollBar::orientation)));
    // The shared scrolling table is used without additions.
    types.push_back(ClassType::of<ui::widget::ScrollingContainer>(
        ui::widget::ScrollingContainer::PACKAGE + "::ScrollingContainer",
        ClassType::constructor<ui::widget::ScrollingContainer>(), scrollingProperties<ui::widget::ScrollingContainer>()));
    {
        using ui::widget::ScrollingGridContainer;
        // Adds the cell size to the scrolling names. Both numbers have setters, so data can change
        // the grid after it has been created.
        types.push_back(ClassType::of<ScrollingGridContainer>(
            ScrollingGridContainer::PACKAGE + "::ScrollingGridContainer",
            ClassType::constructor<ScrollingGridContainer>(),
            scrollingProperties<ScrollingGridContainer>()
                .property("columnWidth", &ScrollingGridContainer::columnWidth, &ScrollingGridContainer::setColumnWidth)
                .property("rowHeight", &ScrollingGridContainer::rowHeight, &ScrollingGridContainer::setRowHeight)));
    }
    // Starts from the screen table, so data can also set "layerName", "isModal" and the sounds on
    // it. Its own two names are read-only, so the limit on how many can be chosen is not something
    // data can assign here.
    types.push_back(ClassType::of<ui::social::friends::FriendSelector>(
        ui::social::friends::FriendSelector::PACKAGE + "::FriendSelector",
        ClassType::constructor<ui::social::friends::FriendSelector>(),
        PropertyTable<ui::social::friends::FriendSelector>()
            .inherit(screenBaseProperties())
            .readOnly("maxSelectable", &ui::social::friends::FriendSelector::maxSelectable)
            .readOnly("numSelectedLocId", &ui::social::friends::FriendSelector::numSelectedLocId)));
    // The item is a toggle, so whether it is chosen is read through "isOn", and no name of its own
    // is added. As with other toggles, assigning "isOn" throws.
    types.push_back(ClassType::of<ui::social::friends::FriendSelectorItem>(
        ui::social::friends::FriendSelectorItem::PACKAGE + "::FriendSelectorItem",
        ClassType::constructor<ui::social::friends::FriendSelectorItem>(),
        toggleProperties<ui::social::friends::FriendSelectorItem>()));
    {
        using ui::native::NativeProgressBar;
        // Its shapes go on the running framework's overlay when its layout is read.
        types.push_back(ClassType::of<NativeProgressBar>(
            NativeProgressBar::PACKAGE + "::NativeProgressBar",
            ClassType::constructor<NativeProgressBar>(),
            PropertyTable<NativeProgressBar>()
                .inherit(spriteBaseProperties())
                .property("progress", &NativeProgressBar::progress, &NativeProgressBar::setProgress)
                .property("progressDirection", &NativeProgressBar::progressDirection,
                          &NativeProgressBar::setProgressDirection)
                // Hiding the widget hides its shapes on the overlay too.
                .property("visible", &NativeProgressBar::visible, &NativeProgressBar::setVisible)
                .readOnly("background", &NativeProgressBar::background)
                .readOnly("bar", &NativeProgressBar::bar)));
    }
    // Three parameters with three defaults, so 0 to 3 arguments are accepted and missing ones are
    // filled in from the right. Given just a path, the second argument becomes defaults[1], which
    // is false, and the third defaults[2], which is 24. A default must stay at the same position
    // as its parameter.
    types.push_back(ClassType::of<ui::widget::NativeVideoPlayer>(
        ui::widget::NativeVideoPlayer::PACKAGE + "::NativeVideoPlayer",
        ClassType::constructor<ui::widget::NativeVideoPlayer, std::string, bool, std::int32_t>({"", false, 24}),
        videoPlayerProperties<ui::widget::NativeVideoPlayer>()));
    // The parameters, defaults and names match those of NativeVideoPlayer, so data can change
    // between the two players by changing the key. A change to one argument list should be made to
    // both to keep that so.
    types.push_back(ClassType::of<ui::widget::IntegratedVideoPlayer>(
        ui::widget::IntegratedVideoPlayer::PACKAGE + "::IntegratedVideoPlayer",
        ClassType::constructor<ui::widget::IntegratedVideoPlayer, std::string, bool, std::int32_t>({"", false, 24}),
        videoPlayerProperties<ui::widget::IntegratedVideoPlayer>()));
    {
        using animation::puppet::SpriteComponent;
        // The texture has no default, so data has to pass exactly one argument. The table starts
        // from the display object names, which means there is no "position" or "pivotXPercent"
        // here. "tag" is tested before it is read and gives null when the part has none; the
        // origin and the tag are read-only, while colour, layer and index can change.
        types.push_back(ClassType::of<SpriteComponent>(
            SpriteComponent::PACKAGE + "::SpriteComponent",
            ClassType::constructor<SpriteComponent, std::shared_ptr<platform::display::Texture>>(),
            PropertyTable<SpriteComponent>()
                .inherit(displayObjectProperties())
                .property("color", &SpriteComponent::color, &SpriteComponent::setColor)
                .property("layer", &SpriteComponent::layer, &SpriteComponent::setLayer)
                .property("index", &SpriteComponent::index, &SpriteComponent::setIndex)
                .readOnly("originX", &SpriteComponent::originX)
                .readOnly("originY", &SpriteComponent::originY)
                .readOnly("tag", [](const SpriteComponent& part) { return part.tag() ? Value(*part.tag()) : Value(); })));
    }
    // Action keys are made from Action::PACKAGE because the action classes share one package. Both
    // arguments are required, and the first has to convert to an event dispatcher, so data must
    // already hold such an object when it creates the action. Afterwards "actionQueue" is the one
    // member it can reach by name.
    types.push_back(ClassType::of<EventDelayAction>(
        Action::PACKAGE + "::EventDelayAction",
        ClassType::constructor<EventDelayAction, std::shared_ptr<platform::display::EventDispatcher>, std::string>(),
        PropertyTable<EventDelayAction>().inherit(actionProperties())));
    // One default for two parameters makes the first required and the second optional: with one
    // argument, required is 1, so the second is read from defaults[1 - 1], which is true.
    types.push_back(ClassType::of<ToggleInteractionAction>(
        Action::PACKAGE + "::ToggleInteractionAction",
        ClassType::constructor<ToggleInteractionAction, bool, bool>({true}),
        PropertyTable<ToggleInteractionAction>().inherit(actionProperties())));
    // The default 0 is converted to double in the same way as an argument would be, so an action
    // made without arguments gets 0.0.
    types.push_back(ClassType::of<WaitAction>(Action::PACKAGE + "::WaitAction",
                                              ClassType::constructor<WaitAction, double>({0}),
                                              PropertyTable<WaitAction>().inherit(actionProperties())));
    // Both parameters are optional. The second is a plain Value, so data may pass any kind of
    // value there, and null stands in when it is left out.
    types.push_back(ClassType::of<WaitForEventAction>(
        Action::PACKAGE + "::WaitForEventAction",
        ClassType::constructor<WaitForEventAction, std::string, Value>({"", Value()}),
        PropertyTable<WaitForEventAction>().inherit(actionProperties())));
    // Five of the six arguments are required. With five given, the sixth is read from defaults[5 -
    // 5], which is false; with four, the factory throws "Expected 5 to 6, got 4".
    types.push_back(ClassType::of<ScrollToAction>(
        Action::PACKAGE + "::ScrollToAction",
        ClassType::constructor<ScrollToAction, std::string, double, bool, double, bool, bool>({false}),
        PropertyTable<ScrollToAction>().inherit(actionProperties())));
    // The first argument is required and the other two are optional. With one argument the second
    // becomes defaults[0], false, and the third defaults[1], null. To give the third, data has to
    // write out the second as well, since arguments go by position.
    types.push_back(ClassType::of<SendEventAction>(
        Action::PACKAGE + "::SendEventAction",
        ClassType::constructor<SendEventAction, std::string, bool, Value>({false, Value()}),
        PropertyTable<SendEventAction>().inherit(actionProperties())));
    // Exactly one argument: there is no default, so leaving it out is an error and not an empty
    // text.
    types.push_back(ClassType::of<WaitForScreenRevealedAction>(
        Action::PACKAGE + "::WaitForScreenRevealedAction",
        ClassType::constructor<WaitForScreenRevealedAction, std::string>(),
        PropertyTable<WaitForScreenRevealedAction>().inherit(actionProperties())));
    // The first three arguments are required; the fourth may be any value and is null when left
    // out, so 3 or 4 are accepted.
    types.push_back(ClassType::of<VideoAction>(
        Action::PACKAGE + "::VideoAction", ClassType::constructor<VideoAction, std::string, double, double, Value>({Value()}),
        PropertyTable<VideoAction>().inherit(actionProperties())));
    // The target video is given by the video action that runs the step.
    types.push_back(ClassType::of<PauseVideoAction>(Action::PACKAGE + "::PauseVideoAction",
                                                    ClassType::constructor<PauseVideoAction>(),
                                                    PropertyTable<PauseVideoAction>().inherit(actionProperties())));
    // Like the pausing step, it takes no arguments and adds no names.
    types.push_back(ClassType::of<ResumeVideoAction>(Action::PACKAGE + "::ResumeVideoAction",
                                                     ClassType::constructor<ResumeVideoAction>(),
                                                     PropertyTable<ResumeVideoAction>().inherit(actionProperties())));
    // The whole setup arrives as one Value that the condition reads itself. The argument has to be
    // present even if it is null: a list holding one null passes the count check, and an empty
    // list throws.
    types.push_back(ClassType::of<EventCountCondition>(
        Condition::PACKAGE + "::EventCountCondition", ClassType::constructor<EventCountCondition, Value>(),
        PropertyTable<EventCountCondition>().inherit(conditionProperties())));
    // Takes exactly one Value in the same way. Conditions have no members by name, so that
    // argument is the one chance data has to set it up.
    types.push_back(ClassType::of<ConditionOr>(Condition::PACKAGE + "::ConditionOr",
                                               ClassType::constructor<ConditionOr, Value>(),
                                               PropertyTable<ConditionOr>().inherit(conditionProperties())));
    // The name is written out because this class belongs to the display framework;
    // "platform.display::Quad" becomes the key "platform.display.Quad". The first two numbers are
    // required, and the third falls back to 0xFFFFFF.
    types.push_back(ClassType::of<platform::display::Quad>(
        "platform.display::Quad",
        ClassType::constructor<platform::display::Quad, double, double, std::uint32_t>({0xFFFFFF}),
        quadProperties()));
    {
        using namespace ui::transition;
        using Target = TransitionBase::Target;
        // The target is converted to TransitionBase::Target by the factory, so the constructor
        // receives the ready type and not a raw Value. All three arguments are required.
        types.push_back(ClassType::of<TransitionFade>(
            TransitionBase::PACKAGE + "::TransitionFade", ClassType::constructor<TransitionFade, Target, double, bool>(),
            PropertyTable<TransitionFade>().inherit(transitionProperties())));
        // Four arguments are required; the text at the end is "linear" when left out.
        types.push_back(ClassType::of<TransitionScale>(
            TransitionBase::PACKAGE + "::TransitionScale",
            ClassType::constructor<TransitionScale, Target, double, double, double, std::string>({"linear"}),
            PropertyTable<TransitionScale>().inherit(transitionProperties())));
        // All seven arguments are required. Four of them are numbers in a row, so swapped ones
        // pass the count and type checks unnoticed; data has to keep the constructor's order.
        types.push_back(ClassType::of<TransitionSlide>(
            TransitionBase::PACKAGE + "::TransitionSlide",
            ClassType::constructor<TransitionSlide, Target, double, std::string, double, double, double, double>(),
            PropertyTable<TransitionSlide>().inherit(transitionProperties())));
        // The one entry that brings its own factory. fromArguments receives the argument list as
        // data gave it, so the count check, the defaults and the conversions done by
        // ClassType::constructor do not apply, and such checks are left to that function.
        types.push_back(ClassType::of<TransitionSplitSlide>(
            TransitionBase::PACKAGE + "::TransitionSplitSlide",
            std::function<std::shared_ptr<TransitionSplitSlide>(const platform::runtime::ValueList&)>(
                &TransitionSplitSlide::fromArguments),
            PropertyTable<TransitionSplitSlide>().inherit(transitionProperties())));
    }
    // The text argument is optional and empty when left out. What the emitter was named can later
    // be read as "particleSystemName" but not assigned.
    types.push_back(ClassType::of<animation::particle::ParticleSystem>(
        animation::particle::ParticleSystem::PACKAGE + "::ParticleSystem",
        ClassType::constructor<animation::particle::ParticleSystem, std::string>({""}), particleSystemProperties()));
    return types;
}

} // namespace

// The one way from outside this source to the registrations. The reference stays valid until the
// program ends, and a caller may also keep a shared_ptr to a single entry. The entries are const,
// so nobody can change a table that others are using.
const std::vector<std::shared_ptr<const ClassType>>& EngineClassTypes::all()
{
    // Built on the first call, and the language makes other threads wait until that is done. If an
    // entry throws, nothing is stored and the next call starts over, running the registrar
    // installation again. Building late also means the PACKAGE strings are ready, provided the
    // first call comes after start-up initialisation.
    static const std::vector<std::shared_ptr<const ClassType>> shared = [] {
        std::vector<std::shared_ptr<const ClassType>> out;
        // The temporary list lives until the loop ends, so its elements can be moved from; that
        // avoids copying the maps of functions in each one. The order is kept, so positions still
        // match KEYS.
        for (auto& type : makeAll())
            out.push_back(std::make_shared<const ClassType>(std::move(type)));
        return out;
    }();
    return shared;
}

} // namespace tindrel::core
