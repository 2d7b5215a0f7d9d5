#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/runtime/Value.hpp"

namespace tindrel::ui::layout {

/// The vocabulary of layout files and the toolkit every class reads its layout item with: the
/// key constants, the lists of valid alignments, directions and tooltip modes, typed readers
/// that take an item, a key and a default, and the resolution of target paths. Stateless; all
/// members are static.
///
/// A key counts as present when the item has it as a member; an absent key gives the default
/// unchanged, and a present one is converted the way layout data has always been read (an int
/// cuts its fraction, the text "false" reads true, a colour drops its first character and
/// reads the leading hexadecimal digits).
class LayoutUtil {
  public:
    using Value = platform::runtime::Value;

    static inline const std::string STYLE_NONE = "none";
    static inline const std::string STYLE_LINEAR_HORIZONTAL = "linearHorizontal";
    static inline const std::string STYLE_LINEAR_VERTICAL = "linearVertical";
    static inline const std::string STYLE_RELATIVE = "relative";

    static inline const std::string ALIGN_LEFT = "left";
    static inline const std::string ALIGN_CENTER = "center";
    static inline const std::string ALIGN_RIGHT = "right";
    static inline const std::string ALIGN_TOP = "top";
    static inline const std::string ALIGN_BOTTOM = "bottom";

    static inline const std::string ORIENTATION_HORIZONTAL = "horizontal";
    static inline const std::string ORIENTATION_VERTICAL = "vertical";

    static inline const std::string AUTOSIZE_HORIZONTAL = "horizontal";
    static inline const std::string AUTOSIZE_VERTICAL = "vertical";
    static inline const std::string AUTOSIZE_BOTH_DIRECTIONS = "bothDirections";

    static inline const std::string DIR_RIGHT = "right";
    static inline const std::string DIR_LEFT = "left";
    static inline const std::string DIR_UP = "up";
    static inline const std::string DIR_DOWN = "down";

    static inline const std::string TOOLTIP_MODE_STATIC = "static";
    static inline const std::string TOOLTIP_MODE_MOUSE = "mouse";

    static inline const std::array<std::string_view, 3> VALID_HORIZONTAL_ALIGNMENTS = {"left", "center", "right"};
    static inline const std::array<std::string_view, 3> VALID_VERTICAL_ALIGNMENTS = {"top", "center", "bottom"};
    static inline const std::array<std::string_view, 4> VALID_DIRS = {"right", "left", "up", "down"};
    static inline const std::array<std::string_view, 2> VALID_TOOLTIP_MODES = {"static", "mouse"};

    // The keys of the layout file format.
    static inline const std::string PROP_CLASS_TYPE = "classType";
    static inline const std::string PROP_ID = "id";
    static inline const std::string PROP_CULL = "cull";
    static inline const std::string PROP_DO_UPDATE = "doUpdate";
    static inline const std::string PROP_SHOW_DEBUG = "showDebug";
    static inline const std::string PROP_ASSET = "asset";
    static inline const std::string PROP_ASSET_ARRAY = "assetArray";
    static inline const std::string PROP_X = "x";
    static inline const std::string PROP_Y = "y";
    static inline const std::string PROP_SCALE_X = "scaleX";
    static inline const std::string PROP_SCALE_Y = "scaleY";
    static inline const std::string PROP_WIDTH = "width";
    static inline const std::string PROP_HEIGHT = "height";
    static inline const std::string PROP_PERCENT_WIDTH = "percentWidth";
    static inline const std::string PROP_PERCENT_HEIGHT = "percentHeight";
    static inline const std::string PROP_PIVOT_X_PERCENT = "pivotXPercent";
    static inline const std::string PROP_PIVOT_Y_PERCENT = "pivotYPercent";
    static inline const std::string PROP_PIVOT_X = "pivotX";
    static inline const std::string PROP_PIVOT_Y = "pivotY";
    static inline const std::string PROP_STYLE = "style";
    static inline const std::string PROP_ITEMS = "items";
    static inline const std::string PROP_COLOR = "color";
    static inline const std::string PROP_ALPHA = "alpha";
    static inline const std::string PROP_BACKGROUND_COLOR = "backgroundColor";
    static inline const std::string PROP_FPS = "fps";
    static inline const std::string PROP_FONT_FAMILY = "fontFamily";
    static inline const std::string PROP_FONT_SIZE = "fontSize";
    static inline const std::string PROP_FONT_COLOR = "fontColor";
    static inline const std::string PROP_FONT_LEADING = "fontLeading";
    static inline const std::string PROP_FONT_SELECTED_COLOR = "fontSelectedColor";
    static inline const std::string PROP_FONT_HOVER_COLOR = "fontHoverColor";
    static inline const std::string PROP_FONT_DOWN_COLOR = "fontDownColor";
    static inline const std::string PROP_FONT_DISABLED_COLOR = "fontDisabledColor";
    static inline const std::string PROP_TEXT_WIDTH = "textWidth";
    static inline const std::string PROP_TEXT_HEIGHT = "textHeight";
    static inline const std::string PROP_TEXT_H_ALIGN = "textHAlign";
    static inline const std::string PROP_TEXT_V_ALIGN = "textVAlign";
    static inline const std::string PROP_TEXT_X_OFFSET = "textXOffset";
    static inline const std::string PROP_TEXT_Y_OFFSET = "textYOffset";
    static inline const std::string PROP_TEXT_SCALE_X = "textScaleX";
    static inline const std::string PROP_TEXT_SCALE_Y = "textScaleY";
    static inline const std::string PROP_AUTO_SIZE = "autoSize";
    static inline const std::string PROP_BORDER = "border";
    static inline const std::string PROP_AUTO_SCALE = "autoScale";
    static inline const std::string PROP_ROTATION = "rotation";
    static inline const std::string PROP_LOCALIZATION_ID = "locId";
    static inline const std::string PROP_TILE_UVS = "tileUVs";
    static inline const std::string PROP_USE_SCREEN_SPACE = "useScreenSpace";
    static inline const std::string PROP_H_ALIGN = "hAlign";
    static inline const std::string PROP_V_ALIGN = "vAlign";
    static inline const std::string PROP_H_FLIP = "hFlip";
    static inline const std::string PROP_V_FLIP = "vFlip";
    static inline const std::string PROP_TEXTURE_SMOOTHING = "textureSmoothing";
    static inline const std::string PROP_OVERDRAW = "overdraw";
    static inline const std::string PROP_INITIAL_PROGRESS = "initialProgress";
    static inline const std::string PROP_DIR = "direction";
    static inline const std::string PROP_ORIENTATION = "orientation";
    static inline const std::string PROP_TOUCHABLE = "touchable";
    static inline const std::string PROP_VISIBLE = "visible";
    static inline const std::string PROP_SNAP_TO_PIXELS = "snapToPixels";
    static inline const std::string PROP_TOOLTIP = "tooltip";
    static inline const std::string PROP_TOOLTIP_MODE = "tooltipMode";
    static inline const std::string PROP_TOOLTIP_POSITION = "tooltipPosition";
    static inline const std::string PROP_TEXT_INPUT_PROMPT = "prompt";
    static inline const std::string PROP_TEXT_INPUT_EMBED_FONTS = "embedFonts";
    static inline const std::string PROP_TEXT_INPUT_WORD_WRAP = "wordWrap";
    static inline const std::string PROP_TEXT_INPUT_MAX_CHARS = "maxChars";
    static inline const std::string PROP_TEXT_INPUT_BG_COLOR = "backgroundColor";
    static inline const std::string PROP_PADDING = "padding";
    static inline const std::string PROP_FONT_MONOSPACING = "fontMonospacing";
    static inline const std::string PROP_FONT_KERNINGVALUE = "fontKerningValue";

    /// A 32-bit integer: the fraction is cut toward zero and the result wraps modulo 2^32 into
    /// the signed range; texts are read as numbers first; NaN, junk text and null give 0.
    static std::int32_t getIntValue(const Value& itemDescriptor, const std::string& valueName,
                                    std::int32_t defaultValue = 0);
    /// Numbers unchanged; texts as decimal numbers ("" gives 0, junk NaN); true 1, false and null 0.
    static double getNumberValue(const Value& itemDescriptor, const std::string& valueName, double defaultValue = 0);
    /// Largest width or height an item may give, far beyond any screen.
    static constexpr double MAX_SIZE = 1e6;
    /// A width or height as getNumberValue reads it, refused with Error "Item: ID has an invalid
    /// NAME [VALUE]" when it is not a number or lies beyond MAX_SIZE either way.
    static double getSizeValue(const Value& itemDescriptor, const std::string& valueName, double defaultValue);
    /// Texts unchanged, numbers in decimal form; null stays none.
    static std::optional<std::string> getStringValue(const Value& itemDescriptor, const std::string& valueName,
                                                     std::optional<std::string> defaultValue = std::string());
    /// false, 0, NaN, "" and null read false; everything else true, the text "false" included.
    static bool getBooleanValue(const Value& itemDescriptor, const std::string& valueName, bool defaultValue = false);
    /// The value's text without its first character, read as hexadecimal for as many digits
    /// as it starts with ("#ffffff" gives 0xFFFFFF); NaN when it starts with none.
    static double getColorValue(const Value& itemDescriptor, const std::string& valueName, double defaultValue = 0);
    /// A rectangle of the value's "x", "y", "width" and "height" (each 0 when absent).
    static std::optional<platform::display::Rectangle>
    getRectValue(const Value& itemDescriptor, const std::string& valueName,
                 std::optional<platform::display::Rectangle> defaultValue = std::nullopt);
    /// The value's "x" and "y" (each 0 when absent); (0, 0) for an absent key.
    static platform::display::Point getPointValue(const Value& itemDescriptor, const std::string& valueName);
    /// The item's own "x" and "y", each 0 when absent.
    static platform::display::Point readPoint(const Value& itemDescriptor);
    /// The value when it is a list; otherwise the default.
    static Value getArrayValue(const Value& itemDescriptor, const std::string& valueName, Value defaultValue = {});

    /// Membership of the lower-cased argument in the matching VALID_ list.
    static bool isValidHorizontalAlignment(const std::string& alignment);
    static bool isValidVerticalAlignment(const std::string& alignment);
    static bool isValidDirection(const std::string& dir);
    static bool isValidTooltipMode(const std::string& mode);

    /// The display object a target path leads to from `thisObject`, or null. Steps that cannot
    /// be taken log an error line and give null (a "<parent>" above the top gives null silently).
    static std::shared_ptr<platform::display::DisplayObject>
    parseTargetString(const std::string& targetString, platform::display::DisplayObject* thisObject);

    /// The conversions of getColorValue and getIntValue, for callers that hold a value rather
    /// than an item.
    static double toColor(const Value& value);
    static std::int32_t toInt32(double value);
};

} // namespace tindrel::ui::layout
