/*
 * Shows text in a fixed or self-sizing box, either as glyph quads from a registered bitmap font or
 * as an image drawn by the native text renderer. Setters store values and mostly just raise a
 * redraw flag; redraw does the work when the field is rendered, measured or flattened. The font
 * name and size choose between the two ways, and each way removes the other's display object
 * first. An invisible quad holds the box size, which measuring and the border rely on. Fonts and
 * size mappings live in the current context's data, character mappings in one static table, and
 * their keys are lower case.
 */
#include "tindrel/ui/widget/TextField.hpp"

#include <algorithm>
#include <any>
#include <cctype>
#include <cmath>

#include "platform/display/Event.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/MiniBitmapFont.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/Utf8.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/utils/Localization.hpp"

namespace tindrel::ui::widget {

using platform::display::BitmapData;
using platform::display::BitmapFont;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Framework;
using platform::display::NativeText;
using platform::display::NativeTextFormat;
using platform::display::Quad;
using platform::runtime::Error;
using layout::LayoutUtil;

namespace {

using FontTable = std::map<std::string, std::shared_ptr<BitmapFont>>;
using SizeMappingTable = std::map<std::string, std::vector<FontSizeMapping>>;

const std::string FONTS_KEY = "tindrel.ui.widget.TextField.bitmapFonts";
const std::string SIZE_MAPPINGS_KEY = "tindrel.ui.widget.TextField.sizeMappings";

std::string lowerCased(std::string name)
{
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Returns a reference into the context's data, so callers change the stored table itself. An entry
// that is new, empty or of another type is first replaced by an empty table, as the cast would
// otherwise throw.
template <class Table> Table& contextTable(const std::string& key)
{
    auto& data = Framework::currentContextData();
    auto [it, added] = data.try_emplace(key);
    if (added || !it->second.has_value() || it->second.type() != typeid(Table))
        it->second = Table{};
    return std::any_cast<Table&>(it->second);
}

FontTable& fonts()
{
    return contextTable<FontTable>(FONTS_KEY);
}

SizeMappingTable& sizeMappingTable()
{
    return contextTable<SizeMappingTable>(SIZE_MAPPINGS_KEY);
}

std::map<std::string, std::shared_ptr<CharacterMapping>>& characterMappings()
{
    static std::map<std::string, std::shared_ptr<CharacterMapping>> mappings;
    return mappings;
}

// One renderer draws the rendered text of every field, one drawing at a time; it holds no
// text between two drawings.
NativeText& sharedRenderer()
{
    static NativeText renderer;
    return renderer;
}

/// The framework's built-in small font; without a framework, one whose page has no pixels.
std::shared_ptr<BitmapFont> builtInMiniFont()
{
    if (Framework* framework = Framework::current())
        return framework->miniFont();
    const BitmapData page = platform::display::MiniBitmapFont::bitmap();
    return platform::display::MiniBitmapFont::create(
        std::make_shared<platform::display::NullTexture>(page.width(), page.height()));
}

// Sizing moves the corners instead of scaling, so the box measures exactly what it was given.
class BoxQuad : public Quad {
  public:
    using Quad::Quad;
    void setWidth(double value) override
    {
        // Corner 0 is the origin and corner 3 the opposite one; the side that does not change is
        // worked out from the two.
        const auto& corners = vertices();
        setCorners(corners[0].x, corners[0].y, value, corners[3].y - corners[0].y);
    }
    void setHeight(double value) override
    {
        const auto& corners = vertices();
        setCorners(corners[0].x, corners[0].y, corners[3].x - corners[0].x, value);
    }
    void place(double x, double y, double width, double height) { setCorners(x, y, width, height); }
};

bool sizesHorizontally(const std::string& autoSize)
{
    return autoSize == LayoutUtil::AUTOSIZE_HORIZONTAL || autoSize == LayoutUtil::AUTOSIZE_BOTH_DIRECTIONS;
}

bool sizesVertically(const std::string& autoSize)
{
    return autoSize == LayoutUtil::AUTOSIZE_VERTICAL || autoSize == LayoutUtil::AUTOSIZE_BOTH_DIRECTIONS;
}

// Size mappings use whole sizes, so 14.9 looks up as 14. A size that is not finite becomes -1,
// which getBitmapFont takes as a request without size mapping.
std::int32_t sizeForLookup(double fontSize)
{
    if (!std::isfinite(fontSize))
        return -1;
    return LayoutUtil::toInt32(std::trunc(fontSize));
}

} // namespace

/// The glyph quads. Unless batchable, it is drawn in a draw call of its own.
class TextField::GlyphBatch : public platform::display::QuadBatch {
  public:
    bool batchable = false;

    void render(platform::display::RenderSupport& support, double parentAlpha) override
    {
        if (batchable) {
            QuadBatch::render(support, parentAlpha);
            return;
        }
        // Ending the shared batch on both sides keeps earlier and later quads out of this text's
        // draw call.
        support.finishQuadBatch();
        QuadBatch::render(support, parentAlpha);
        support.finishQuadBatch();
    }
};

// An empty name means the font's own name. The name is returned as it was given, though the table
// key is lower case. Registering a name again replaces the entry without disposing the old font,
// and a null font registers nothing.
std::string TextField::registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name)
{
    if (!font)
        return name;
    const std::string used = name.empty() ? font->name() : name;
    // The framework's own text fields (button labels) draw from the framework's table: a font
    // the game loads serves both. The framework keeps its own mini font.
    if (lowerCased(used) != lowerCased(BitmapFont::MINI))
        platform::display::TextField::registerBitmapFont(font, used);
    fonts()[lowerCased(used)] = std::move(font);
    return used;
}

// Both limits are inclusive. Entries are kept in the order they were added and the first match
// wins, so a narrow range must be mapped before a wider one that covers it. The substitute is
// looked up only when a font is requested, so it may be registered later.
void TextField::mapBitmapFontSize(const std::string& fontName, const std::string& substituteName,
                                  std::int32_t minSize, std::int32_t maxSize)
{
    sizeMappingTable()[lowerCased(fontName)].push_back(FontSizeMapping{minSize, maxSize, lowerCased(substituteName)});
}

void TextField::mapCharacterMapping(const std::string& fontName, std::shared_ptr<CharacterMapping> mapping)
{
    // The first mapping given for a font stays; a later one for the same name is ignored.
    characterMappings().try_emplace(lowerCased(fontName), std::move(mapping));
}

void TextField::unregisterBitmapFont(const std::string& name, bool dispose)
{
    FontTable& table = fonts();
    const auto it = table.find(lowerCased(name));
    if (it == table.end())
        return;
    // The framework's table only lets go of the font here; whether it is disposed is decided once,
    // below.
    if (lowerCased(name) != lowerCased(BitmapFont::MINI))
        platform::display::TextField::unregisterBitmapFont(name, false);
    if (dispose && it->second)
        it->second->dispose();
    table.erase(it);
}

// With "title" mapped to "small" for sizes 8 to 12, size 10 gives "small" and size 13 gives
// "title". If the first matching substitute is not registered, the font itself is used and later
// mappings are not tried. Null means that no bitmap font fits, which sends a field to the native
// renderer.
std::shared_ptr<BitmapFont> TextField::getBitmapFont(const std::string& name, std::int32_t size)
{
    const std::string key = lowerCased(name);
    const FontTable& table = fonts();
    if (size != -1) {
        const SizeMappingTable& mappings = sizeMappingTable();
        if (const auto list = mappings.find(key); list != mappings.end()) {
            const auto match = std::ranges::find_if(
                list->second, [size](const FontSizeMapping& m) { return m.min <= size && size <= m.max; });
            if (match != list->second.end())
                if (const auto font = table.find(match->font); font != table.end())
                    return font->second;
        }
    }
    const auto font = table.find(key);
    return font == table.end() ? nullptr : font->second;
}

std::vector<FontSizeMapping> TextField::sizeMappings(const std::string& fontName)
{
    const SizeMappingTable& table = sizeMappingTable();
    const auto it = table.find(lowerCased(fontName));
    return it == table.end() ? std::vector<FontSizeMapping>{} : it->second;
}

std::shared_ptr<CharacterMapping> TextField::characterMapping(const std::string& fontName)
{
    const auto& mappings = characterMappings();
    const auto it = mappings.find(lowerCased(fontName));
    return it == mappings.end() ? nullptr : it->second;
}

void TextField::disposeStaticData()
{
    // The framework's table is cleaned by walking this one, so it has to happen before the clear.
    // Fonts are released, not disposed, and the mini font is registered again at the end so that
    // it stays available.
    for (const auto& [name, font] : fonts())
        if (name != lowerCased(BitmapFont::MINI))
            platform::display::TextField::unregisterBitmapFont(name, false);
    fonts().clear();
    sizeMappingTable().clear();
    characterMappings().clear();
    registerBitmapFont(builtInMiniFont(), BitmapFont::MINI);
}

TextField::TextField()
{
    _allowChildren = false;
    setTouchable(false);
}

TextField::~TextField() = default;

// May be called again on the same field: the box and the flatten listener are made only the first
// time, later calls just resize the box. Alignments, kerning and auto size go back to their
// defaults, while bold, italic, underline, auto scale and the border stay as they were.
void TextField::setup(std::int32_t width, std::int32_t height, const std::string& text, const std::string& fontFamily,
                      double fontSize, std::uint32_t fontColor, std::int32_t leading, std::int32_t kerningValue,
                      std::int32_t monospacing)
{
    mText = text;
    mFontSize = fontSize;
    mColor = fontColor & 0xFFFFFF;
    mHAlign = LayoutUtil::ALIGN_CENTER;
    mVAlign = LayoutUtil::ALIGN_CENTER;
    mKerning = true;
    mAutoSize = "none";
    mLeading = leading;
    mMonospacing = monospacing;
    mKerningValue = kerningValue;
    // The text and the size may have changed even when the name stays: the shown content is
    // out of date either way.
    markForRedraw();
    setFontName(fontFamily);
    if (!mHitArea) {
        mHitArea = std::make_shared<BoxQuad>(width, height, 0xFFFFFF);
        // Alpha 0 hides the quad while it still gives the field its measure. Index 0 keeps it
        // below the text and the border.
        mHitArea->setAlpha(0);
        addChildAt(mHitArea, 0);
        addEventListener(Event::FLATTEN, EventListener::member(this, &TextField::onFlatten));
    } else {
        mHitArea->setWidth(width);
        mHitArea->setHeight(height);
    }
    layOutBorder();
}

void TextField::setupFromLayout(const Value& item)
{
    SpriteBase::setupFromLayout(item);
    const std::string locId = LayoutUtil::getStringValue(item, LayoutUtil::PROP_LOCALIZATION_ID).value_or("");
    const std::string text = locId.empty() ? "" : utils::Localization::translate(locId);
    // The size is kept unrounded for setTextString, while the box below gets it rounded down:
    // 100.7 makes a box of 100.
    _width = LayoutUtil::getSizeValue(item, LayoutUtil::PROP_WIDTH, 100);
    _height = LayoutUtil::getSizeValue(item, LayoutUtil::PROP_HEIGHT, 100);
    const std::string family = LayoutUtil::getStringValue(item, LayoutUtil::PROP_FONT_FAMILY, "Arial").value_or("Arial");
    const double size = std::trunc(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_FONT_SIZE, 14));
    const auto color =
        static_cast<std::uint32_t>(LayoutUtil::toInt32(LayoutUtil::getColorValue(item, LayoutUtil::PROP_FONT_COLOR)));
    setup(LayoutUtil::toInt32(std::floor(_width)), LayoutUtil::toInt32(std::floor(_height)), text, family, size, color,
          LayoutUtil::getIntValue(item, LayoutUtil::PROP_FONT_LEADING),
          LayoutUtil::getIntValue(item, LayoutUtil::PROP_FONT_KERNINGVALUE),
          LayoutUtil::getIntValue(item, LayoutUtil::PROP_FONT_MONOSPACING));
    // These must follow setup, which resets the auto size and both alignments.
    setBorder(LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_BORDER));
    setAutoScale(LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_AUTO_SCALE));
    setAutoSize(LayoutUtil::getStringValue(item, LayoutUtil::PROP_AUTO_SIZE, "none").value_or("none"));
    setHAlign(LayoutUtil::getStringValue(item, LayoutUtil::PROP_TEXT_H_ALIGN, "center").value_or("center"));
    setVAlign(LayoutUtil::getStringValue(item, LayoutUtil::PROP_TEXT_V_ALIGN, "center").value_or("center"));
}

void TextField::setTextId(const std::string& localizationId, const Value& inserts)
{
    setText(inserts.isNull() ? utils::Localization::translate(localizationId)
                             : utils::Localization::parse(localizationId, inserts));
}

void TextField::setText(const std::string& value)
{
    if (value != mText) {
        mText = value;
        markForRedraw();
    }
}

// Auto size may have fitted the box to the old text, so the box goes back to the stored layout
// size before the new text is laid out. Unlike setText, this asks for a redraw even when the text
// is the same.
void TextField::setTextString(const std::string& value)
{
    setText(value);
    setHeight(_height);
    setWidth(_width);
}

std::shared_ptr<TextField> TextField::clone() const
{
    // The copy goes through setup, so whatever is not passed or set below, such as the vertical
    // alignment or the auto size, starts from the defaults.
    auto copy = std::make_shared<TextField>();
    copy->setup(LayoutUtil::toInt32(std::trunc(width())), LayoutUtil::toInt32(std::trunc(height())), mText, mFontName,
                mFontSize, mColor, mLeading, mKerningValue, mMonospacing);
    copy->setHAlign(mHAlign);
    copy->setX(x());
    copy->setY(y());
    copy->setPivotX(pivotX());
    copy->setPivotY(pivotY());
    copy->setScaleX(scaleX());
    copy->setScaleY(scaleY());
    copy->setRotation(rotation());
    return copy;
}

// Resizes the box instead of scaling the field, so the text is laid out again at the same font
// size. In a direction that auto size controls, the next redraw replaces this value.
void TextField::setWidth(double value)
{
    if (mHitArea)
        mHitArea->setWidth(value);
    markForRedraw();
}

void TextField::setHeight(double value)
{
    if (mHitArea)
        mHitArea->setHeight(value);
    markForRedraw();
}

void TextField::setFontName(const std::string& value)
{
    if (value == BitmapFont::MINI && !fonts().contains(BitmapFont::MINI))
        registerBitmapFont(builtInMiniFont(), BitmapFont::MINI);
    if (value != mFontName) {
        mFontName = value;
        markForRedraw();
    }
    // Runs even for an unchanged name, because a font may have been registered or removed under
    // that name since the last call.
    decidePath();
}

void TextField::setFontSize(double value)
{
    if (value != mFontSize) {
        mFontSize = value;
        markForRedraw();
    }
    // The size takes part in the choice, since a size mapping can lead to a registered substitute
    // for one size and not for another.
    decidePath();
}

// The choice is made here and not on redraw. A font registered later is picked up only when the
// font name or size is next set, even to the same value.
void TextField::decidePath()
{
    mIsRenderedText = getBitmapFont(mFontName, sizeForLookup(mFontSize)) == nullptr;
}

void TextField::setColor(std::uint32_t color)
{
    // Masked before the comparison, so a value that differs only in its top byte causes no redraw.
    color &= 0xFFFFFF;
    if (color != mColor) {
        mColor = color;
        markForRedraw();
    }
}

void TextField::setLeading(std::int32_t value)
{
    if (value != mLeading) {
        mLeading = value;
        markForRedraw();
    }
}

void TextField::setHAlign(const std::string& value)
{
    // Checked before anything is stored, so a bad name throws and leaves the field as it was.
    if (value != LayoutUtil::ALIGN_LEFT && value != LayoutUtil::ALIGN_CENTER && value != LayoutUtil::ALIGN_RIGHT)
        throw Error(INVALID_H_ALIGN + value);
    if (value != mHAlign) {
        mHAlign = value;
        markForRedraw();
    }
}

void TextField::setVAlign(const std::string& value)
{
    if (value != LayoutUtil::ALIGN_TOP && value != LayoutUtil::ALIGN_CENTER && value != LayoutUtil::ALIGN_BOTTOM)
        throw Error(INVALID_V_ALIGN + value);
    if (value != mVAlign) {
        mVAlign = value;
        markForRedraw();
    }
}

void TextField::setBorder(bool value)
{
    if (value && !mBorder) {
        mBorder = std::make_shared<DisplayObjectContainer>();
        // layOutBorder relies on there being exactly four BoxQuads here; it fetches them by index
        // and casts them.
        for (int i = 0; i < 4; ++i)
            mBorder->addChild(std::make_shared<BoxQuad>(1, 1, mColor));
        mBorder->setTouchable(false);
        addChild(mBorder);
        layOutBorder();
    } else if (!value && mBorder) {
        removeChild(mBorder.get(), true);
        mBorder.reset();
    }
}

namespace {
// Raises the mark on a real change and never lowers it, so a redraw already asked for is not lost.
template <class T> void store(T& field, const T& value, bool& mark)
{
    if (field != value) {
        field = value;
        mark = true;
    }
}
} // namespace

void TextField::setBold(bool value)
{
    store(mBold, value, mRequiresRedraw);
}

void TextField::setItalic(bool value)
{
    store(mItalic, value, mRequiresRedraw);
}

void TextField::setUnderline(bool value)
{
    store(mUnderline, value, mRequiresRedraw);
}

void TextField::setKerning(bool value)
{
    store(mKerning, value, mRequiresRedraw);
}

void TextField::setKerningValue(std::int32_t value)
{
    store(mKerningValue, value, mRequiresRedraw);
}

void TextField::setMonospacing(std::int32_t value)
{
    store(mMonospacing, value, mRequiresRedraw);
}

void TextField::setAutoScale(bool value)
{
    store(mAutoScale, value, mRequiresRedraw);
}

void TextField::setAutoSize(const std::string& value)
{
    // The name is not checked; one that is not known sizes the box in neither direction.
    store(mAutoSize, value, mRequiresRedraw);
}

// Takes effect on existing glyphs at once, without a redraw. The next redraw combines the stored
// value with the automatic rule in composeText.
void TextField::setBatchable(bool value)
{
    mBatchable = value;
    if (mQuadBatch)
        mQuadBatch->batchable = value;
}

void TextField::setNativeFilters(const std::vector<Value>& filters)
{
    // Filters are accepted only for rendered text, and any entry in the list throws, so only an
    // empty list is ever stored.
    if (!mIsRenderedText)
        throw Error(NATIVE_FILTERS_ON_BITMAP_FONT);
    if (!filters.empty())
        throw Error(UNSUPPORTED_NATIVE_FILTER + filters.front().toString() + "]");
    mNativeFilters = filters;
    markForRedraw();
}

double TextField::boxWidth() const
{
    return mHitArea ? mHitArea->width() : 0;
}

double TextField::boxHeight() const
{
    return mHitArea ? mHitArea->height() : 0;
}

std::string TextField::mappedText() const
{
    const auto mapping = characterMapping(mFontName);
    return mapping ? mapping->applyMapping(mText) : mText;
}

// Cheap to call often: it returns at once when nothing changed, while no font name is set, and
// after disposal.
void TextField::redraw()
{
    if (!mRequiresRedraw || mFontName.empty() || isDisposed())
        return;
    if (mIsRenderedText)
        renderContents();
    else
        composeText();
    // The border comes after the text because auto size may just have changed the box. The flag is
    // cleared last, so a redraw that throws is tried again next time.
    layOutBorder();
    mRequiresRedraw = false;
}

// Builds the text as glyph quads. The image and texture of an earlier native rendering go first,
// and an existing batch is emptied and used again.
void TextField::composeText()
{
    if (mImage) {
        removeChild(mImage.get(), true);
        mImage.reset();
    }
    if (mTexture) {
        mTexture->dispose();
        mTexture.reset();
    }
    if (mQuadBatch) {
        mQuadBatch->reset();
    } else {
        mQuadBatch = std::make_shared<GlyphBatch>();
        mQuadBatch->setTouchable(false);
        addChild(mQuadBatch);
    }
    const auto font = getBitmapFont(mFontName, sizeForLookup(mFontSize));
    // decidePath found a font when the name or size was last set, but it may have been
    // unregistered since.
    if (!font)
        throw Error(FONT_NOT_REGISTERED + mFontName);

    double width = boxWidth();
    double height = boxHeight();
    std::string hAlign = mHAlign;
    std::string vAlign = mVAlign;
    // A direction that sizes itself gets a practically unlimited box, so the text does not wrap or
    // stop at the old one. Left or top alignment is then needed, as centring would move the glyphs
    // far out into that box.
    if (sizesHorizontally(mAutoSize)) {
        width = MAX_BOX;
        hAlign = LayoutUtil::ALIGN_LEFT;
    }
    if (sizesVertically(mAutoSize)) {
        height = MAX_BOX;
        vAlign = LayoutUtil::ALIGN_TOP;
    }
    const std::string mapped = mappedText();
    font->fillQuadBatch(*mQuadBatch, width, height, mapped, mFontSize, mColor, hAlign, vAlign, mAutoScale, mKerning,
                        mLeading, mKerningValue, mMonospacing);

    // Short white text with neutral colours joins its neighbours' draw call on its own.
    const bool automatic = alpha() == 1 && platform::display::Utf8::decode(mText).size() < 10 && mColor == 0xFFFFFF &&
                           colorMultiplier() == 0xFFFFFFFF && colorOffset() == 0;
    mQuadBatch->batchable = mBatchable || automatic;

    if (mAutoSize != "none") {
        mTextBounds = mQuadBatch->getBounds(mQuadBatch.get());
        // The offset is part of the size, so glyphs that start at x 1 and span 80 make the box 81
        // wide.
        if (sizesHorizontally(mAutoSize))
            mHitArea->setWidth(mTextBounds->x + mTextBounds->width);
        if (sizesVertically(mAutoSize))
            mHitArea->setHeight(mTextBounds->y + mTextBounds->height);
        // Comes last so that it wins over the measured width: 5 characters at a spacing of 12 give
        // 60 plus the left offset, whatever the width of the last glyph.
        if (mMonospacing > 0)
            mHitArea->setWidth(mTextBounds->x +
                               mMonospacing * static_cast<double>(platform::display::Utf8::decode(mapped).size()));
    } else {
        // With a fixed box the bounds are measured only on request, in textBounds.
        mTextBounds.reset();
    }
}

// Draws the text into a bitmap and shows that as an image. The box takes the bitmap's size, so a
// fixed box with a fractional side loses the fraction: 100.5 becomes 100.
void TextField::renderContents()
{
    if (mQuadBatch) {
        removeChild(mQuadBatch.get(), true);
        mQuadBatch.reset();
    }
    Rectangle bounds;
    const BitmapData bitmap = renderText(1, bounds);
    mTextBounds = bounds;
    mHitArea->setWidth(bitmap.width());
    mHitArea->setHeight(bitmap.height());

    std::shared_ptr<platform::display::Texture> texture;
    Framework* framework = Framework::current();
    if (framework && framework->context()) {
        auto glTexture = platform::display::GLTexture::fromBitmap(
            *framework->context(), bitmap,
            {.scale = 1, .mipMapping = false, .format = platform::display::TextureFormat::BgraPacked4444});
        // After a lost context the texture is filled by drawing the text again as it stands.
        const std::weak_ptr<platform::runtime::Object> self = weak_from_this();
        glTexture->setRestoreAction([self](platform::display::GLTexture& restored) {
            const auto field = std::static_pointer_cast<TextField>(self.lock());
            if (!field)
                return;
            Rectangle ignored;
            const BitmapData again = field->renderText(1, ignored);
            if (again.width() == restored.pixelWidth() && again.height() == restored.pixelHeight())
                restored.uploadBitmap(again);
            else
                field->markForRedraw(); // the field changed since: its next redraw makes a new texture
        });
        texture = glTexture;
    } else {
        // Without a graphics context the image still gets a texture of the right size, so layout
        // and measuring work the same.
        texture = std::make_shared<platform::display::NullTexture>(bitmap.width(), bitmap.height());
    }
    if (!mImage) {
        mTexture = texture;
        mImage = std::make_shared<platform::display::Image>(mTexture);
        mImage->setTouchable(false);
        addChild(mImage);
    } else {
        // The field disposes the old texture itself before it takes the new one. The image is
        // kept, so its place among the children stays, and is fitted to the new texture's size.
        if (mTexture)
            mTexture->dispose();
        mTexture = texture;
        mImage->setTexture(mTexture);
        mImage->readjustSize();
    }
}

// Returns the drawn bitmap and, through bounds, where the text lies in it, divided by the scale
// and so in the field's units. It changes nothing in the field itself, which lets the restore
// action call it outside a redraw.
BitmapData TextField::renderText(double scale, Rectangle& bounds)
{
    double width = boxWidth() * scale;
    double height = boxHeight() * scale;
    std::string hAlign = mHAlign;
    std::string vAlign = mVAlign;
    if (sizesHorizontally(mAutoSize)) {
        width = MAX_BOX;
        hAlign = LayoutUtil::ALIGN_LEFT;
    }
    if (sizesVertically(mAutoSize)) {
        height = MAX_BOX;
        vAlign = LayoutUtil::ALIGN_TOP;
    }
    NativeTextFormat format;
    format.font = mFontName;
    format.size = mFontSize * scale;
    format.color = mColor;
    format.bold = mBold;
    format.italic = mItalic;
    format.underline = mUnderline;
    format.align = NativeTextFormat::alignFromName(hAlign);
    format.kerning = mKerning;
    format.leading = mLeading;

    NativeText& renderer = sharedRenderer();
    renderer.setFormat(format);
    renderer.setWidth(width);
    renderer.setHeight(height);
    renderer.setWordWrap(true);
    renderer.setText(mappedText());
    // Embedded fonts are tried first. If nothing is measured that way, the renderer is switched to
    // fonts that are not embedded.
    renderer.setEmbedFonts(true);
    if (renderer.textWidth() == 0 || renderer.textHeight() == 0)
        renderer.setEmbedFonts(false);
    formatText(renderer, format);

    // Lowers the font size by 1 until the text fits the box less 2 pixels on each side. Sizes are
    // applied only while above 4, so a text of size 6 that never fits ends at 5 and may still
    // stick out.
    if (mAutoScale) {
        double size = format.size;
        const double widthLimit = std::trunc(width - 4);
        const double heightLimit = std::trunc(height - 4);
        while ((renderer.textWidth() > widthLimit || renderer.textHeight() > heightLimit) && size > 4) {
            format.size = size;
            renderer.setFormat(format);
            size -= 1;
        }
    }

    const double tw = renderer.textWidth();
    const double th = renderer.textHeight();
    // A self-sizing side shrinks from the huge box to the measured text: a text width of 60.2
    // gives ceil(65.2) = 66.
    if (sizesHorizontally(mAutoSize))
        width = std::ceil(tw + 5);
    if (sizesVertically(mAutoSize))
        height = std::ceil(th + 4);
    // Empty text or an empty box still gives a bitmap of at least one pixel, since a texture is
    // made from it.
    width = std::max(width, 1.0);
    height = std::max(height, 1.0);
    renderer.setWidth(width);
    renderer.setHeight(height);

    // x serves only the reported bounds, because the renderer aligns the lines across the width
    // itself. y also moves the drawing: text 18 high in a box of 40 starts at 11 when centred and
    // at 20 when aligned to the bottom.
    double x = 2;
    if (hAlign == LayoutUtil::ALIGN_CENTER)
        x = (width - tw) / 2;
    else if (hAlign == LayoutUtil::ALIGN_RIGHT)
        x = width - tw - 2;
    double y = 2;
    if (vAlign == LayoutUtil::ALIGN_CENTER)
        y = (height - th) / 2;
    else if (vAlign == LayoutUtil::ALIGN_BOTTOM)
        y = height - th - 2;

    BitmapData bitmap(std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height)), 0x00000000);
    // The vertical offset is cut to a whole number, so the lines are not drawn between pixel rows.
    renderer.draw(bitmap, 0, std::trunc(y) - NativeText::MARGIN);
    renderer.setText("");
    bounds = Rectangle{x / scale, y / scale, tw / scale, th / scale};
    return bitmap;
}

void TextField::layOutBorder()
{
    if (!mBorder)
        return;
    const double w = boxWidth();
    const double h = boxHeight();
    // Top, right, bottom and left, each 1 thick and inside the box: at 100 by 20 the right side
    // lies at x 99 and the bottom at y 19.
    const Rectangle sides[4] = {{0, 0, w, 1}, {w - 1, 0, 1, h}, {0, h - 1, w, 1}, {0, 0, 1, h}};
    for (int i = 0; i < 4; ++i) {
        auto& quad = static_cast<BoxQuad&>(*mBorder->getChildAt(i));
        quad.place(sides[i].x, sides[i].y, sides[i].width, sides[i].height);
        // The border has the text's colour, so a call to setColor reaches it with the next redraw.
        quad.setColor(mColor);
    }
}

void TextField::onFlatten(Event&)
{
    // Flattening captures the children as they are, so a pending change has to be laid out first
    // or the flattened content would show the old text.
    redraw();
}

TextField::Rectangle TextField::textBounds()
{
    redraw();
    // Reached for bitmap text in a fixed box. The result is kept until the next redraw clears it.
    if (!mTextBounds && mQuadBatch && mAutoSize == "none")
        mTextBounds = mQuadBatch->getBounds(this);
    return mTextBounds.value_or(Rectangle{});
}

TextField::Rectangle TextField::getBounds(const DisplayObject* targetSpace) const
{
    // Measuring lays the text out first, as drawing does: the box may follow the text.
    const_cast<TextField*>(this)->redraw();
    // Before setup there is no box, so the plain sprite measure is used.
    if (!mHitArea)
        return SpriteBase::getBounds(targetSpace);
    return mHitArea->getBounds(targetSpace);
}

void TextField::render(platform::display::RenderSupport& support, double parentAlpha)
{
    redraw();
    SpriteBase::render(support, parentAlpha);
}

// Only the texture is disposed by hand. For the child objects just the field's own references are
// dropped; they are still in the display list when the base class disposes the sprite. With the
// pointers null, a later setWidth or setHeight finds no box and boxWidth returns 0.
void TextField::dispose()
{
    if (mTexture) {
        mTexture->dispose();
        mTexture.reset();
    }
    removeEventListener(Event::FLATTEN, EventListener::member(this, &TextField::onFlatten));
    mImage.reset();
    mQuadBatch.reset();
    mBorder.reset();
    mHitArea.reset();
    SpriteBase::dispose();
}

} // namespace tindrel::ui::widget
