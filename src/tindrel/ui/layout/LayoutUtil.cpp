/*
 * Reads typed values out of layout items and walks target paths through a built widget tree. The
 * readers look a key up with find and convert only what is there, so an absent key hands back the
 * caller's default as given. Rectangles and points are put together from getNumberValue, while
 * integers and colours go through toInt32 and toColor, which also serve callers holding a bare
 * value. Nothing is kept between calls.
 */
#include "tindrel/ui/layout/LayoutUtil.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/TargetPath.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::layout {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Point;
using platform::display::Rectangle;
using platform::runtime::Value;
using utils::Debugger;

namespace {

// Only the argument is lower-cased, so the entries of `valid` must be lower case themselves:
// "Left" matches "left", but an entry "Left" could never match.
template <std::size_t N> bool isOneOf(const std::string& value, const std::array<std::string_view, N>& valid)
{
    std::string lower = value;
    // Going through unsigned char matters because std::tolower is undefined for negative values,
    // which bytes of non-ASCII text can be where char is signed.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::ranges::find(valid, std::string_view(lower)) != valid.end();
}

// Gives 0 to 15, or -1 for anything else; toColor uses the -1 to find where the digits end.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::int32_t LayoutUtil::toInt32(double value)
{
    // NaN and the infinities have no integer form and would turn the fmod below into NaN, so they
    // leave here as 0.
    if (!std::isfinite(value))
        return 0;
    // Cut toward zero, then wrap modulo 2^32 into the signed range.
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    // fmod keeps the sign of its input, so a negative remainder is lifted into 0 to 2^32 - 1,
    // where the cast to uint32 is defined. For example -1.5 is cut to -1, becomes 4294967295 and
    // reads as -1 once signed.
    if (wrapped < 0)
        wrapped += 4294967296.0;
    const auto bits = static_cast<std::uint32_t>(wrapped);
    return static_cast<std::int32_t>(bits);
}

double LayoutUtil::toColor(const Value& value)
{
    const std::string text = value.toString();
    // The first character is skipped without looking at it, so a text needs at least two
    // characters and a hexadecimal digit in second place. "#" alone gives NaN, and so does "0xff",
    // whose second character is "x".
    if (text.size() < 2 || hexDigit(text[1]) < 0)
        return std::numeric_limits<double>::quiet_NaN();
    double color = 0;
    // Stops at the first character that is no digit: "#1Az" gives 1 * 16 + 10 = 26. Summing in a
    // double keeps a long run of digits from overflowing an integer.
    for (std::size_t i = 1; i < text.size() && hexDigit(text[i]) >= 0; ++i)
        color = color * 16 + hexDigit(text[i]);
    return color;
}

std::int32_t LayoutUtil::getIntValue(const Value& itemDescriptor, const std::string& valueName,
                                     std::int32_t defaultValue)
{
    const Value* value = itemDescriptor.find(valueName);
    return value ? toInt32(value->toNumber()) : defaultValue;
}

double LayoutUtil::getNumberValue(const Value& itemDescriptor, const std::string& valueName, double defaultValue)
{
    const Value* value = itemDescriptor.find(valueName);
    return value ? value->toNumber() : defaultValue;
}

double LayoutUtil::getSizeValue(const Value& itemDescriptor, const std::string& valueName, double defaultValue)
{
    const double size = getNumberValue(itemDescriptor, valueName, defaultValue);
    // The comparison is negated so that NaN, which fails every comparison, is refused along with
    // the infinities. The default is checked in the same way, so a caller can't pass NaN as a
    // marker for "absent". Negative sizes down to -MAX_SIZE pass.
    if (!(std::fabs(size) <= MAX_SIZE))
        throw platform::runtime::Error("Item: " + itemDescriptor.get(PROP_ID).toString() + " has an invalid " + valueName +
                                       " [" + Value(size).toString() + "]");
    return size;
}

std::optional<std::string> LayoutUtil::getStringValue(const Value& itemDescriptor, const std::string& valueName,
                                                      std::optional<std::string> defaultValue)
{
    const Value* value = itemDescriptor.find(valueName);
    if (!value)
        return defaultValue;
    // A key that is present but null gives none, not the default, so callers must be ready for an
    // empty optional even when they passed a default.
    if (value->isNull())
        return std::nullopt;
    return value->toString();
}

bool LayoutUtil::getBooleanValue(const Value& itemDescriptor, const std::string& valueName, bool defaultValue)
{
    const Value* value = itemDescriptor.find(valueName);
    return value ? value->toBool() : defaultValue;
}

double LayoutUtil::getColorValue(const Value& itemDescriptor, const std::string& valueName, double defaultValue)
{
    const Value* value = itemDescriptor.find(valueName);
    return value ? toColor(*value) : defaultValue;
}

std::optional<Rectangle> LayoutUtil::getRectValue(const Value& itemDescriptor, const std::string& valueName,
                                                  std::optional<Rectangle> defaultValue)
{
    const Value* value = itemDescriptor.find(valueName);
    if (!value)
        return defaultValue;
    // A present value replaces the default as a whole: members it lacks become 0 and are not
    // filled in from the default rectangle.
    return Rectangle{getNumberValue(*value, PROP_X), getNumberValue(*value, PROP_Y),
                     getNumberValue(*value, PROP_WIDTH), getNumberValue(*value, PROP_HEIGHT)};
}

Point LayoutUtil::getPointValue(const Value& itemDescriptor, const std::string& valueName)
{
    const Value* value = itemDescriptor.find(valueName);
    return value ? readPoint(*value) : Point{};
}

Point LayoutUtil::readPoint(const Value& itemDescriptor)
{
    return {getNumberValue(itemDescriptor, PROP_X), getNumberValue(itemDescriptor, PROP_Y)};
}

Value LayoutUtil::getArrayValue(const Value& itemDescriptor, const std::string& valueName, Value defaultValue)
{
    const Value* value = itemDescriptor.find(valueName);
    // A present value of another type is treated like an absent key, with no error.
    return value && value->isList() ? *value : defaultValue;
}

bool LayoutUtil::isValidHorizontalAlignment(const std::string& alignment)
{
    return isOneOf(alignment, VALID_HORIZONTAL_ALIGNMENTS);
}

bool LayoutUtil::isValidVerticalAlignment(const std::string& alignment)
{
    return isOneOf(alignment, VALID_VERTICAL_ALIGNMENTS);
}

bool LayoutUtil::isValidDirection(const std::string& dir)
{
    return isOneOf(dir, VALID_DIRS);
}

bool LayoutUtil::isValidTooltipMode(const std::string& mode)
{
    return isOneOf(mode, VALID_TOOLTIP_MODES);
}

// Walks one step at a time from the start object. "<parent>.ok" goes to the parent and then to its
// direct child named "widget_ok".
std::shared_ptr<DisplayObject> LayoutUtil::parseTargetString(const std::string& targetString, DisplayObject* thisObject)
{
    const auto caller = Debugger::classCaller<LayoutUtil>();
    std::shared_ptr<DisplayObject> current = thisObject ? thisObject->self() : nullptr;
    for (const std::string& step : TargetPath(targetString).steps()) {
        if (step == TargetPath::THIS)
            continue;
        if (step == TargetPath::PARENT) {
            // Going above the top, or starting from null, leaves `current` null without ending the
            // walk. A later id step then fails the container test below and logs there.
            DisplayObjectContainer* parent = current ? current->parent() : nullptr;
            current = parent ? parent->self() : nullptr;
            continue;
        }
        const auto* container = dynamic_cast<const DisplayObjectContainer*>(current.get());
        if (!container) {
            Debugger::logError(caller, "Object is not a container in targetString [" + targetString + "]");
            return nullptr;
        }
        current = container->getChildByName("widget_" + step);
        if (!current) {
            Debugger::logError(caller, "Child [" + step + "] does not exist in targetString [" + targetString + "]");
            return nullptr;
        }
    }
    return current;
}

} // namespace tindrel::ui::layout
