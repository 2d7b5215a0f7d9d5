#include "tindrel/core/EngineClassTypes.hpp"

namespace tindrel::core {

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
};

// One entry per class, in KEYS order, written as
//     ClassType::of<T>("<package>::<Class>", ClassType::constructor<T, Params...>(defaults),
//                      PropertyTable<T>().inherit(<base's table>).set("name", &T::setName) ...)
// A base's table is a function beside its entries here, so each subclass inherits it.
std::vector<ClassType> EngineClassTypes::all()
{
    std::vector<ClassType> types;
    return types;
}

} // namespace tindrel::core
