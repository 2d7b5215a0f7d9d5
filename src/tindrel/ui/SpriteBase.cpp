/*
 * Gives a display container an optional bottom image and the behaviour that layouts and the game
 * loop need around it. A layout item is applied in a fixed order: image, transform, flags, then
 * image size and mirroring, with init last; separate size and align steps measure against the
 * parent or the screen. The update walk starts at update and goes depth first, wrapping walkable
 * children in two hooks: culling is checked in the first, tweens advance in the second. Rarely
 * used state sits in a record made on demand, and a shared count of culled sprites keeps child
 * insertion cheap while none is culled.
 */
#include "tindrel/ui/SpriteBase.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "platform/display/Event.hpp"
#include "platform/display/TextureSmoothing.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/System.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/IScreenSpace.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/Localization.hpp"

namespace tindrel::ui {

using layout::LayoutUtil;
using platform::display::AnimationCallback;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Event;
using platform::display::EventDispatcher;
using platform::display::EventListener;
using platform::display::IAnimatable;
using platform::display::Image;
using platform::display::Quad;
using platform::display::RenderSupport;
using platform::display::Tween;
using platform::runtime::Error;
using utils::Debugger;

namespace {

constexpr double BYTES_PER_MB = 1048576.0;

// Serves the error texts of the layout set-up, so that a bad item can be found by its id.
std::string itemId(const platform::runtime::Value& item)
{
    return item.get(LayoutUtil::PROP_ID).toString();
}

// The name among `names` that `value` is, compared without regard to case, or null.
const std::string* alignmentNamed(const std::string& value, std::initializer_list<const std::string*> names)
{
    // Lower-cases the characters of `value` alone, so the names passed in must already be lower
    // case: "Center" matches "center". The result is the address of the layout constant itself,
    // which lets alignFromLayout compare pointers instead of text. The lambda takes unsigned char
    // because std::tolower is undefined for negative values other than EOF.
    for (const std::string* name : names)
        if (std::ranges::equal(value, *name, [](unsigned char a, unsigned char b) { return std::tolower(a) == b; }))
            return name;
    return nullptr;
}

std::uint32_t toColorBits(double color)
{
    // Goes through a signed 32-bit integer because converting a negative double straight to an
    // unsigned type is undefined, while int to unsigned wraps: -1 becomes 0xFFFFFFFF. The caller
    // masks off the top byte.
    return static_cast<std::uint32_t>(LayoutUtil::toInt32(color));
}

} // namespace

struct SpriteBase::Extras {
    std::vector<std::shared_ptr<ISpriteUpdatable>> extraUpdatables;
    // Raw pointers, used for comparison and not called through. The matching entries in
    // extraUpdatables keep the objects alive until onUpdateAfterChildren drops both.
    std::vector<const ISpriteUpdatable*> extraUpdatablesToRemove;
    std::vector<std::shared_ptr<IAnimatable>> animatables;
    std::shared_ptr<Quad> debugQuad;
    // The four edges are written together by setCullRect, so NaN here alone tells isCullable that
    // no rectangle is set. Edges are stored instead of a size because the culling test needs the
    // corners.
    double cullLeft = std::numeric_limits<double>::quiet_NaN();
    double cullTop = std::numeric_limits<double>::quiet_NaN();
    double cullBottom = std::numeric_limits<double>::quiet_NaN();
    double cullRight = std::numeric_limits<double>::quiet_NaN();
    std::shared_ptr<DisplayObject> batchOrganizer;
};

SpriteBase::Extras& SpriteBase::extras()
{
    // Creates the record on first use. Code that merely reads or removes tests _extras itself and
    // treats a missing record as the defaults, so that asking a question does not allocate.
    if (!_extras)
        _extras = std::make_unique<Extras>();
    return *_extras;
}

const std::shared_ptr<DisplayObject>& SpriteBase::batchOrganizer() const
{
    // A static null pointer gives the returned reference something to refer to when the sprite has
    // no record.
    static const std::shared_ptr<DisplayObject> none;
    return _extras ? _extras->batchOrganizer : none;
}

void SpriteBase::setBatchOrganizer(std::shared_ptr<DisplayObject> organizer)
{
    // Clearing an organizer that was never set must not create the record just to store null.
    if (organizer || _extras)
        extras().batchOrganizer = std::move(organizer);
}

SpriteBase::SpriteBase(const std::string& imageName)
{
    // During construction this virtual call reaches SpriteBase::setImage, even when a derived
    // class overrides it. An unknown texture is logged there and leaves the sprite without an
    // image.
    if (!imageName.empty())
        setImage(imageName);
}

SpriteBase::~SpriteBase()
{
    // The counter stands for living culled sprites. Without this step it would never return to
    // zero, and childInserted would go on checking the type of each new child.
    if (_isCulled)
        --s_culledSprites;
    // A tween someone else still holds must not call back into a sprite that is gone.
    if (!_extras)
        return;
    for (const auto& animatable : _extras->animatables)
        if (auto* dispatcher = dynamic_cast<EventDispatcher*>(animatable.get()))
            dispatcher->removeEventListener(Event::REMOVE_FROM_JUGGLER,
                                            EventListener::member(this, &SpriteBase::onAnimatableRemoved));
}

double SpriteBase::roundHalfUp(double value)
{
    // Halves go toward positive infinity; floor(value + 0.5) would misround 0.49999999999999994.
    const double down = std::floor(value);
    // -2.4 has the floor -3 and a remainder of 0.6, so it gives -2; -2.6 leaves 0.4 and gives -3.
    return value - down >= 0.5 ? down + 1 : down;
}

// ---- Geometry ----

SpriteBase::Rectangle SpriteBase::cullRect() const
{
    if (!_extras) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan, nan};
    }
    const Extras& e = *_extras;
    // Unset edges are NaN and stay NaN through the subtraction, so this agrees with the answer
    // given when there is no record.
    return {e.cullLeft, e.cullTop, e.cullRight - e.cullLeft, e.cullBottom - e.cullTop};
}

void SpriteBase::setCullRect(const std::optional<Rectangle>& rect)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!rect && !_extras)
        return;
    Extras& e = extras();
    e.cullLeft = rect ? rect->left() : nan;
    e.cullTop = rect ? rect->top() : nan;
    e.cullRight = rect ? rect->right() : nan;
    e.cullBottom = rect ? rect->bottom() : nan;
}

void SpriteBase::setPivotXPercent(double fraction)
{
    // The fraction is kept even when it cannot be applied now, because setImage and adoptImage
    // apply it again to the size of a new image. NaN leaves the present pivot alone.
    _pivotXPercent = fraction;
    // The pivot is in unscaled units, so the sprite's own scale is divided out: width 200 at scale
    // 2 with fraction 0.5 gives 200 / 2 * 0.5 = 50. A zero scale would divide by zero, so the
    // pivot then stays.
    if (!std::isnan(fraction) && scaleX() != 0)
        setPivotX(width() / scaleX() * fraction);
}

void SpriteBase::setPivotYPercent(double fraction)
{
    _pivotYPercent = fraction;
    if (!std::isnan(fraction) && scaleY() != 0)
        setPivotY(height() / scaleY() * fraction);
}

void SpriteBase::setHAlignment(const std::string& value)
{
    _hAlignment = alignmentNamed(value, {&LayoutUtil::ALIGN_LEFT, &LayoutUtil::ALIGN_CENTER, &LayoutUtil::ALIGN_RIGHT});
}

void SpriteBase::setVAlignment(const std::string& value)
{
    _vAlignment = alignmentNamed(value, {&LayoutUtil::ALIGN_TOP, &LayoutUtil::ALIGN_CENTER, &LayoutUtil::ALIGN_BOTTOM});
}

void SpriteBase::mirror(Image& image, bool horizontal, bool on)
{
    // The image keeps its place and shows mirrored: negate the scale, move by the extent.
    if (horizontal) {
        // An image 100 wide at x 0 goes to scale -1 and x 100, and so still covers 0 to 100. Each
        // call reverses the sign of the scale whatever `on` says; `on` merely picks the direction
        // of the shift. Call it once per change of state, or the image turns back.
        image.setScaleX(-image.scaleX());
        image.setX(image.x() + (on ? image.width() : -image.width()));
    } else {
        image.setScaleY(-image.scaleY());
        image.setY(image.y() + (on ? image.height() : -image.height()));
    }
}

void SpriteBase::setHFlip(bool value)
{
    // A repeated value must stop here, since mirroring twice would undo the flip.
    if (value == _hFlip)
        return;
    // Kept even without an image: setImage and adoptImage read the flag and mirror the image that
    // comes later.
    _hFlip = value;
    if (_image)
        mirror(*_image, true, value);
}

void SpriteBase::setVFlip(bool value)
{
    if (value == _vFlip)
        return;
    _vFlip = value;
    if (_image)
        mirror(*_image, false, value);
}

void SpriteBase::setPosition(const Point& position)
{
    setX(position.x);
    setY(position.y);
}

void SpriteBase::setWidth(double value)
{
    if (!_image) {
        DisplayObjectContainer::setWidth(value);
        return;
    }
    _image->setWidth(value);
    // The number of repeats is the size over the texture's size: 256 across a texture 64 wide
    // gives u = 4. Both directions are passed because tileUV rewrites all four corners at once.
    if (tileUVs)
        tileUV(value / _image->texture()->width(), height() / _image->texture()->height());
}

void SpriteBase::setHeight(double value)
{
    if (!_image) {
        DisplayObjectContainer::setHeight(value);
        return;
    }
    _image->setHeight(value);
    if (tileUVs)
        tileUV(width() / _image->texture()->width(), height() / _image->texture()->height());
}

void SpriteBase::setSnapToPixels(bool value)
{
    _snapToPixels = value;
    if (value) {
        // Writing the present value back sends it through the rounding in setX. Turning snapping
        // off leaves the position as it was last rounded.
        setX(x());
        setY(y());
    }
}

void SpriteBase::setX(double value)
{
    DisplayObjectContainer::setX(_snapToPixels ? roundHalfUp(value) : value);
}

void SpriteBase::setY(double value)
{
    DisplayObjectContainer::setY(_snapToPixels ? roundHalfUp(value) : value);
}

int SpriteBase::getAdditiveIndex() const
{
    // A sprite at index 2 of a parent that is itself at index 3 of a parentless root gives 5. The
    // sum is not unique: indices 3 and 2 give 5 as well. A sprite without a parent gives 0.
    int index = 0;
    for (const DisplayObject* object = this; object->parent(); object = object->parent())
        index += object->parent()->getChildIndex(object);
    return index;
}

SpriteBase::Point SpriteBase::getActualScale() const
{
    Point scale{scaleX(), scaleY()};
    // Multiplies scale factors alone, so rotation of an ancestor is not reflected. A sprite at 0.5
    // inside a parent at 2 gives 1.
    for (const DisplayObject* ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        scale.x *= ancestor->scaleX();
        scale.y *= ancestor->scaleY();
    }
    return scale;
}

// ---- Image ----

void SpriteBase::clearImage()
{
    if (!_image)
        return;
    // The member is emptied before the removal, so anything that asks for the image meanwhile gets
    // null. The local pointer keeps the image alive until the removal has finished.
    const auto image = std::move(_image);
    _image.reset();
    image->removeFromParent(true);
}

void SpriteBase::setImage(const std::string& imageName)
{
    // The old image goes first, before the new name is looked up. An empty or unknown name
    // therefore leaves the sprite with no image rather than with the previous one.
    clearImage();
    if (!imageName.empty()) {
        IAssetLookup* assets = IAssetLookup::current();
        auto texture = assets ? assets->getTexture(imageName) : nullptr;
        if (texture) {
            auto image = std::make_shared<Image>(std::move(texture));
            // A new image starts unmirrored while the flags may already be set, and the flip
            // setters ignore an unchanged value, so the flip has to be applied here.
            if (_hFlip)
                mirror(*image, true, true);
            if (_vFlip)
                mirror(*image, false, true);
            _image = image;
            // Index 0 keeps the image below the other children.
            if (numChildren() > 0)
                addChildAt(image, 0);
            else
                addChild(image);
        } else {
            Debugger::logError(this, MISSING_TEXTURE + imageName);
        }
        // The size may have changed with the image, so stored fractions are turned into pivots
        // again. With NaN stored, the pivot is left alone.
        setPivotXPercent(_pivotXPercent);
        setPivotYPercent(_pivotYPercent);
    }
    // A flattened sprite has to be flattened again to show the change, also when the image was
    // just taken away.
    if (isFlattened())
        flatten();
}

Image& SpriteBase::requireImage(const char* operation) const
{
    // The operation's name goes into the message so that the failing call can be told from the
    // error alone.
    if (!_image)
        throw Error(std::string("SpriteBase :: ") + operation + " needs an image child [" + name() + "]");
    return *_image;
}

void SpriteBase::tileUV(double u, double v)
{
    Image& image = requireImage("tileUV");
    // Coordinates above 1 repeat the picture only with repeat on. The switch belongs to the
    // texture, so other images drawing from the same texture object are affected too.
    image.texture()->setRepeat(true);
    image.setTexCoords(0, {0, 0});
    image.setTexCoords(1, {u, 0});
    image.setTexCoords(2, {0, v});
    image.setTexCoords(3, {u, v});
}

void SpriteBase::setTextureCoords(const Rectangle& coords)
{
    Image& image = requireImage("setTextureCoords");
    // Corners are numbered top left, top right, bottom left, bottom right. Unlike tileUV, this
    // leaves the texture's repeat setting as it is.
    image.setTexCoords(0, {coords.left(), coords.top()});
    image.setTexCoords(1, {coords.right(), coords.top()});
    image.setTexCoords(2, {coords.left(), coords.bottom()});
    image.setTexCoords(3, {coords.right(), coords.bottom()});
}

void SpriteBase::setTextureRepeat(bool value)
{
    requireImage("setTextureRepeat").texture()->setRepeat(value);
}

void SpriteBase::setColor(std::uint32_t color)
{
    // Drops the top byte: 0xFF336699 becomes 0x336699. The tint is stored on the image and not on
    // the sprite, so an image set later does not inherit it.
    if (_image)
        _image->setColor(color & 0xFFFFFF);
    if (isFlattened())
        flatten();
}

// ---- Children and lookup ----

std::shared_ptr<DisplayObject> SpriteBase::addChildAt(std::shared_ptr<DisplayObject> child, int index)
{
    // `child` has been moved from after this call, so the pointer the container returns is the one
    // to use.
    auto added = DisplayObjectContainer::addChildAt(std::move(child), index);
    childInserted(*added);
    return added;
}

void SpriteBase::childInserted(DisplayObject& child)
{
    if (_isCulled || s_culledSprites > 0) {
        // Only sprites carry a culled state. cull and unCull pass it on to the sprites below, so
        // one call here brings the inserted branch in line.
        if (auto* sprite = dynamic_cast<SpriteBase*>(&child)) {
            if (sprite->_isCulled && !_isCulled)
                sprite->unCull();
            else if (!sprite->_isCulled && _isCulled)
                sprite->cull();
        }
    }
    if (isFlattened())
        flatten();
}

std::shared_ptr<DisplayObject> SpriteBase::getLayoutItem(const std::string& name) const
{
    const auto dot = name.find('.');
    if (dot == std::string::npos)
        return getChildByName(WIDGET_PREFIX + name);
    // Takes one id off the path and leaves the rest to the child found: "panel.list.row" looks up
    // "widget_panel" here and then asks that sprite for "list.row".
    const auto first = getChildByName(WIDGET_PREFIX + name.substr(0, dot));
    // Each inner step must be a sprite; anything else ends the path.
    const auto* sprite = dynamic_cast<const SpriteBase*>(first.get());
    if (!sprite)
        return nullptr;
    return sprite->getLayoutItem(name.substr(dot + 1));
}

std::shared_ptr<platform::runtime::Object> SpriteBase::getParticleSystem(const std::string& name) const
{
    IAssetLookup* assets = IAssetLookup::current();
    return assets ? assets->getParticleSystem(name) : nullptr;
}

// ---- Layout set-up ----

void SpriteBase::getRequiredProps(std::vector<std::string>&)
{
}

void SpriteBase::init()
{
    // An override has to call this one, or initialized() stays false: nothing else sets the flag.
    // setupFromLayout calls init last, so an override finds the layout values already applied.
    _initialized = true;
}

void SpriteBase::setupFromLayout(const Value& item)
{
    // 1. Required keys.
    std::vector<std::string> required;
    // Required keys are collected through the virtual hook and checked before any property is
    // written, so this error leaves the sprite as it was.
    getRequiredProps(required);
    for (const std::string& key : required)
        if (!item.has(key))
            throw Error("Sprite " + itemId(item) + " is missing required paramater: " + key);

    // 2. The image, unless the sprite already has one.
    const auto asset = LayoutUtil::getStringValue(item, LayoutUtil::PROP_ASSET, std::nullopt);
    // An image that is already present wins over the item's asset. An empty asset name makes no
    // image, which is what items from withoutBaseImage rely on. A missing texture throws here,
    // whereas setImage merely logs it.
    if (!_image && asset && !asset->empty()) {
        IAssetLookup* assets = IAssetLookup::current();
        auto texture = assets ? assets->getTexture(*asset) : nullptr;
        if (!texture)
            throw Error(nullTextureMessage(*asset));
        _image = std::make_shared<Image>(std::move(texture));
        if (numChildren() > 0)
            addChildAt(_image, 0);
        else
            addChild(_image);
    }

    // 3. Tiling, position (layout values are floored, then snapped), scale, pivots, clipping, rotation.
    tileUVs = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_TILE_UVS, false);
    // Flooring first means 10.7 becomes 10, where snapping alone would give 11. A missing key
    // falls back to the present position, which is floored as well.
    setX(std::floor(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_X, x())));
    setY(std::floor(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_Y, y())));
    setScaleX(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_SCALE_X, scaleX()));
    setScaleY(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_SCALE_Y, scaleY()));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Has to follow the scale, which setPivotXPercent divides by. A missing key passes NaN, which
    // forgets an earlier fraction without moving the pivot.
    setPivotXPercent(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_PIVOT_X_PERCENT, nan));
    setPivotYPercent(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_PIVOT_Y_PERCENT, nan));
    setClipRect(LayoutUtil::getRectValue(item, "clipRect"));
    // An explicit pivot overrides the fraction. The fraction is cleared with it, or the next image
    // change would compute the pivot anew and overwrite this one.
    if (const Value* pivotX = item.find(LayoutUtil::PROP_PIVOT_X)) {
        _pivotXPercent = nan;
        setPivotX(pivotX->toNumber());
    }
    if (const Value* pivotY = item.find(LayoutUtil::PROP_PIVOT_Y)) {
        _pivotYPercent = nan;
        setPivotY(pivotY->toNumber());
    }
    // Layout rotation is in degrees and the sprite's in radians: 90 becomes 90 * pi / 180, about
    // 1.571. The present angle is converted to degrees to serve as the default, and converted back
    // unchanged apart from rounding.
    const double degrees = rotation() * 180 / std::numbers::pi;
    setRotation(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_ROTATION, degrees) * std::numbers::pi / 180);

    // 4. Alignments.
    setHAlignment(LayoutUtil::getStringValue(item, LayoutUtil::PROP_H_ALIGN, std::nullopt).value_or(""));
    // For both axes a missing key turns into an empty name, which clears an alignment set earlier.
    setVAlignment(LayoutUtil::getStringValue(item, LayoutUtil::PROP_V_ALIGN, std::nullopt).value_or(""));

    // 5. Touch, alpha, visibility, snapping (which rounds the position again).
    setTouchable(LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_TOUCHABLE, touchable()));
    // Alpha falls back to 1, unlike touch and visibility, which keep their present values when the
    // key is missing.
    setAlpha(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_ALPHA, 1));
    setVisible(LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_VISIBLE, visible()));
    setSnapToPixels(LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_SNAP_TO_PIXELS, true));

    // 6. Flags; the flips reach the image in step 8.
    _hFlip = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_H_FLIP, false);
    // The flip fields are written directly because the setters would mirror the image at once,
    // before its final size is known, and step 8 would then mirror it a second time.
    _vFlip = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_V_FLIP, false);
    _showDebug = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_SHOW_DEBUG, false);
    _doCull = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_CULL, false);
    _useScreenSpace = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_USE_SCREEN_SPACE, false);
    _doUpdate = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_DO_UPDATE, true);

    // 7 and 8. Size, tint, smoothing and mirroring of the image child.
    if (_image) {
        // Goes through setWidth so that tiling, switched on in step 3, takes effect. Without the
        // key the image's present width is used, floored.
        setWidth(std::floor(LayoutUtil::getSizeValue(item, LayoutUtil::PROP_WIDTH, _image->width())));
        setHeight(std::floor(LayoutUtil::getSizeValue(item, LayoutUtil::PROP_HEIGHT, _image->height())));
        if (const Value* color = item.find(LayoutUtil::PROP_COLOR))
            _image->setColor(toColorBits(LayoutUtil::toColor(*color)) & 0xFFFFFF);
        const auto smoothing = LayoutUtil::getStringValue(item, LayoutUtil::PROP_TEXTURE_SMOOTHING, "bilinear");
        // A null or unknown name throws after the earlier steps have been applied and before init,
        // so this call does not mark the sprite as initialized.
        if (!smoothing || !platform::display::isTextureSmoothingName(*smoothing))
            throw Error("Invalid property value \"textureSmoothing\" found for object " + itemId(item) + ". Got \"" +
                        smoothing.value_or("null") + "\". Expected \"none\", \"bilinear\" or \"trilinear\".");
        _image->setSmoothing(platform::display::textureSmoothingFromName(*smoothing));
        // Mirroring shifts the image by its width at that moment, so it must come after sizing. An
        // image widened from 50 to 100 has to move by 100; shifted earlier, it would have moved by
        // 50.
        if (_hFlip)
            mirror(*_image, true, true);
        if (_vFlip)
            mirror(*_image, false, true);
    }

    // 9. Tooltip.
    registerTooltip(item);

    // 10.
    init();
}

std::string SpriteBase::nullTextureMessage(const std::string& textureName)
{
    // Both figures are in bytes and are divided when printed: 52428800 / 1048576 shows as 50.
    const double used = platform::runtime::System::totalMemory();
    const double free = platform::runtime::System::freeMemory();
    return "SpriteBase :: Texture [ " + textureName + " ] is null! [" + Value(used / BYTES_PER_MB).toString() +
           "MB total memory used / " + Value(free / BYTES_PER_MB).toString() + "MB free memory]";
}

void SpriteBase::adoptImage(std::shared_ptr<Image> image)
{
    // `image` must not be the present image child, because that one is disposed here first. It
    // should also arrive unmirrored, since the sprite's flips are applied below.
    clearImage();
    if (!image)
        return;
    if (_hFlip)
        mirror(*image, true, true);
    if (_vFlip)
        mirror(*image, false, true);
    // Copied before the moves below, so that the sprite and its child list each hold a reference.
    _image = image;
    if (numChildren() > 0)
        addChildAt(std::move(image), 0);
    else
        addChild(std::move(image));
    setPivotXPercent(_pivotXPercent);
    setPivotYPercent(_pivotYPercent);
}

SpriteBase::Value SpriteBase::withoutBaseImage(const Value& itemDescriptor)
{
    // An item without the key gives the base no image to make, so it is handed back without
    // copying.
    if (!itemDescriptor.isMap() || !itemDescriptor.has(LayoutUtil::PROP_ASSET))
        return itemDescriptor;
    Value copy = Value::map();
    for (const auto& [key, value] : itemDescriptor.asMap())
        copy.set(key, value);
    // The key is overwritten and not removed, so a class that lists it among its required keys
    // still passes the check in setupFromLayout.
    copy.set(LayoutUtil::PROP_ASSET, "");
    return copy;
}

void SpriteBase::registerTooltip(const Value& item)
{
    if (!item.find(LayoutUtil::PROP_TOOLTIP))
        return;
    const std::string tooltip = LayoutUtil::getStringValue(item, LayoutUtil::PROP_TOOLTIP).value_or("");
    if (tooltip.empty())
        return;
    std::string mode = LayoutUtil::getStringValue(item, LayoutUtil::PROP_TOOLTIP_MODE).value_or("");
    // Falls back instead of throwing: a missing or unknown mode gives a static tooltip, and a
    // missing or unknown direction gives up.
    if (!LayoutUtil::isValidTooltipMode(mode))
        mode = LayoutUtil::TOOLTIP_MODE_STATIC;
    std::string position = LayoutUtil::getStringValue(item, LayoutUtil::PROP_TOOLTIP_POSITION).value_or("");
    if (!LayoutUtil::isValidDirection(position))
        position = LayoutUtil::DIR_UP;
    if (s_tooltipRegistrar)
        // Validity ignores case, following the pointer does not: "Mouse" gives a static tooltip.
        s_tooltipRegistrar(*this, utils::Localization::translate(tooltip), mode == LayoutUtil::TOOLTIP_MODE_MOUSE,
                           position);
}

void SpriteBase::align(const std::string& hAlign, const std::string& vAlign)
{
    // An empty argument leaves that axis with the alignment stored earlier. When both are empty
    // the sprite leaves the align pass, yet the stored alignments remain.
    if (!hAlign.empty())
        setHAlignment(hAlign);
    if (!vAlign.empty())
        setVAlignment(vAlign);
    const auto layout = topLayout();
    if (hAlign.empty() && vAlign.empty()) {
        if (layout)
            layout->removeItemToAlign(*this);
        return;
    }
    if (layout) {
        // The sprite joins the list first so that the pass run on the next line already places it.
        layout->addItemToAlign(*this);
        layout->alignItems();
    } else {
        // A sprite made in code has no layout pass to join: it is placed at once.
        alignFromLayout();
    }
}

void SpriteBase::alignFromLayout()
{
    DisplayObjectContainer* container = parent();
    if (!container || (!_hAlignment && !_vAlignment))
        return;
    // The parent is measured without this sprite in it; the sprite stays where it is meanwhile.
    const IScreenSpace* screen = IScreenSpace::current();
    // The screen is used when the item asked for it or when the parent is itself a screen layer.
    const bool againstScreen = _useScreenSpace || (screen && screen->isScreenLayer(container));
    const Rectangle area =
        againstScreen ? IScreenSpace::boundsFor(*container) : container->getBoundsWithout(*this, container);
    const Rectangle own = getBounds(this);

    // Comparing addresses is enough because the setters store the addresses of these very
    // constants. In an area 800 wide, a sprite 101 wide is centred at 699 / 2 = 349.5, floored to
    // 349, and right-aligned at 699.
    if (_hAlignment == &LayoutUtil::ALIGN_LEFT)
        setX(0);
    else if (_hAlignment == &LayoutUtil::ALIGN_CENTER)
        setX(std::floor((area.width - own.width) / 2));
    else if (_hAlignment == &LayoutUtil::ALIGN_RIGHT)
        setX(std::floor(area.width - own.width));
    if (_vAlignment == &LayoutUtil::ALIGN_TOP)
        setY(0);
    else if (_vAlignment == &LayoutUtil::ALIGN_CENTER)
        setY(std::floor((area.height - own.height) / 2));
    else if (_vAlignment == &LayoutUtil::ALIGN_BOTTOM)
        setY(std::floor(area.height - own.height));

    // Placed as if it had been put back in: a sprite parent brings this sprite's culled state
    // in line and a flattened one shows the new place.
    if (auto* sprite = dynamic_cast<SpriteBase*>(container))
        sprite->childInserted(*this);
}

void SpriteBase::setSizeFromLayout(const Value& item)
{
    // -1 marks a missing key, so an axis without a percentage keeps its size.
    const double percentWidth = LayoutUtil::getNumberValue(item, LayoutUtil::PROP_PERCENT_WIDTH, -1);
    const double percentHeight = LayoutUtil::getNumberValue(item, LayoutUtil::PROP_PERCENT_HEIGHT, -1);
    const Value* screenSpace = item.find(LayoutUtil::PROP_USE_SCREEN_SPACE);
    // Reads the item and not _useScreenSpace, so it does not depend on setupFromLayout having run.
    // Anything but a boolean counts as false.
    const bool againstScreen = screenSpace && screenSpace->isBool() && screenSpace->asBool();
    // Without a parent and without the screen there is nothing to measure against: the size stays.
    if (!againstScreen && !parent())
        return;
    const Rectangle screen = againstScreen ? IScreenSpace::boundsFor(*this) : Rectangle{};
    // 50 percent of a parent 333 wide is 166.5, which rounds to 167. With an image child the image
    // takes this size; otherwise the sprite is scaled.
    if (percentWidth != -1)
        setWidth(roundHalfUp(percentWidth / 100 * (againstScreen ? screen.width : parent()->width())));
    if (percentHeight != -1)
        setHeight(roundHalfUp(percentHeight / 100 * (againstScreen ? screen.height : parent()->height())));
}

// ---- Drawing, hit tests, disposal ----

void SpriteBase::render(RenderSupport& support, double parentAlpha)
{
    // The organizer replaces the whole drawing of this sprite, the debug overlay included.
    if (_extras && _extras->batchOrganizer) {
        _extras->batchOrganizer->render(support, parentAlpha);
        return;
    }
    if (_isCulled || !_showDebug) {
        DisplayObjectContainer::render(support, parentAlpha);
        return;
    }
    // The overlay is a unit quad scaled to the sprite's size, put in below everything for this
    // render only (straight through the container, so culling and flattening stay untouched).
    std::shared_ptr<Quad>& debugQuad = extras().debugQuad;
    if (!debugQuad) {
        debugQuad = std::make_shared<Quad>(1, 1, 0xFF0000);
        debugQuad->setAlpha(0.2);
        debugQuad->setTouchable(false);
    }
    // The bounds and the size are read before the quad goes in, since as a child it would count
    // towards them.
    const Rectangle own = getBounds(this);
    debugQuad->setScaleX(width());
    debugQuad->setScaleY(height());
    debugQuad->setX(own.x);
    debugQuad->setY(own.y);
    DisplayObjectContainer::addChildAt(debugQuad, 0);
    DisplayObjectContainer::render(support, parentAlpha);
    // Drawing may already have taken the quad out, so its parent is checked before it is removed.
    if (debugQuad->parent() == this)
        DisplayObjectContainer::removeChild(debugQuad.get());
}

DisplayObject* SpriteBase::hitTest(const Point& localPoint, bool forTouch)
{
    const auto& clip = clipRect();
    if (!clip)
        return DisplayObjectContainer::hitTest(localPoint, forTouch);
    if (forTouch && (!visible() || !touchable()))
        return nullptr;
    // A point outside the clip ends the search for the whole subtree, even where a child reaches
    // beyond the rectangle.
    if (!clip->contains(localPoint))
        return nullptr;
    return DisplayObjectContainer::hitTest(localPoint, forTouch);
}

void SpriteBase::dispose()
{
    if (_layout) {
        // The member is emptied first, so a call that comes back into dispose from the layout does
        // not dispose the layout twice.
        const auto layout = std::move(_layout);
        _layout.reset();
        layout->dispose();
    }
    clearImage();
    if (_extras) {
        // Goes through removeAnimatable so that each tween also loses its listener on this sprite.
        // Taking the last entry each time shortens the list until the loop ends.
        while (!_extras->animatables.empty())
            removeAnimatable(_extras->animatables.back().get());
        _extras->extraUpdatables.clear();
        _extras->extraUpdatablesToRemove.clear();
        _extras->debugQuad.reset();
        _extras->batchOrganizer.reset();
    }
    DisplayObjectContainer::dispose();
    _initialized = false;
}

// ---- The update walk ----

void SpriteBase::setPaused(bool value)
{
    _paused = value;
    // Passing the flag on through the virtual setter carries it down through nested sprites. A
    // plain container in between ends that branch, though its contents are still not walked while
    // a sprite above is paused.
    for (int i = 0; i < numChildren(); ++i)
        if (auto* sprite = dynamic_cast<SpriteBase*>(getChildAt(i).get()))
            sprite->setPaused(value);
}

void SpriteBase::update(double deltaTime)
{
    if (!_doUpdate || _paused)
        return;
    // The entry point for the sprite on which the walk starts. Sprites below it are reached
    // through their hooks and not through update, so overriding update does not affect them there.
    onUpdateBeforeChildren(deltaTime);
    updateAllChildren(*this, deltaTime);
    onUpdateAfterChildren(deltaTime);
}

void SpriteBase::updateAllChildren(DisplayObjectContainer& currentObject, double deltaTime)
{
    int n = currentObject.numChildren();
    for (int i = 0; i < n; ++i) {
        // Held for the hooks: one of them may take the child out of the tree.
        const auto child = currentObject.getChildAt(i);
        const auto* sprite = dynamic_cast<const SpriteBase*>(child.get());
        // Objects that are not sprites have no pause or update flag and are walked as they are:
        // hooks if they have them, children if they are containers. A skipped sprite takes its
        // whole branch with it.
        if (!sprite || (sprite->_doUpdate && !sprite->_paused)) {
            auto* updatable = dynamic_cast<ISpriteUpdatable*>(child.get());
            if (updatable)
                updatable->onUpdateBeforeChildren(deltaTime);
            if (auto* container = dynamic_cast<DisplayObjectContainer*>(child.get()))
                updateAllChildren(*container, deltaTime);
            if (updatable)
                updatable->onUpdateAfterChildren(deltaTime);
        }
        // Keep in step with removals so that the child moved into this place is not passed over;
        // children added past the first n wait for the next tick.
        const int now = currentObject.numChildren();
        // With five children, if the one at i = 2 removes itself, n becomes 4 and i becomes 1; the
        // loop then steps to 2, where the former fourth child now sits. The floor of -1 makes the
        // next step land on 0 when more children went than came before.
        if (now < n) {
            const int removed = n - now;
            n -= removed;
            i = std::max(i - removed, -1);
        }
    }
}

void SpriteBase::addUpdateable(const std::shared_ptr<ISpriteUpdatable>& updateable)
{
    if (!updateable)
        return;
    auto& updatables = extras().extraUpdatables;
    // Listing the same object twice would call its hooks twice per tick.
    if (std::ranges::find(updatables, updateable) != updatables.end())
        return;
    updatables.push_back(updateable);
}

void SpriteBase::removeUpdateable(const ISpriteUpdatable* updateable)
{
    if (!_extras)
        return;
    // Removal is only noted here and carried out in onUpdateAfterChildren, so the list cannot
    // shrink while onUpdateBeforeChildren is going through it.
    auto& toRemove = _extras->extraUpdatablesToRemove;
    const bool listed =
        std::ranges::any_of(_extras->extraUpdatables, [&](const auto& u) { return u.get() == updateable; });
    // Unlisted objects are not noted, as a leftover pointer could later match a different object
    // at the same address.
    if (listed && std::ranges::find(toRemove, updateable) == toRemove.end())
        toRemove.push_back(updateable);
}

void SpriteBase::addAnimatable(const std::shared_ptr<IAnimatable>& animatable)
{
    if (!animatable || hasAnimatable(animatable.get()))
        return;
    extras().animatables.push_back(animatable);
    // Tweens report their end through this event, and onAnimatableRemoved then takes them off the
    // sprite. An animatable that is no dispatcher stays until removeAnimatable or dispose.
    if (auto* dispatcher = dynamic_cast<EventDispatcher*>(animatable.get()))
        dispatcher->addEventListener(Event::REMOVE_FROM_JUGGLER,
                                     EventListener::member(this, &SpriteBase::onAnimatableRemoved));
}

void SpriteBase::removeAnimatable(const IAnimatable* animatable)
{
    if (!_extras)
        return;
    auto& animatables = _extras->animatables;
    const auto it = std::ranges::find_if(animatables, [&](const auto& a) { return a.get() == animatable; });
    if (it == animatables.end())
        return;
    // The list may hold the last reference, so this copy keeps the object alive while its listener
    // is taken off.
    const auto held = *it;
    animatables.erase(it);
    if (auto* dispatcher = dynamic_cast<EventDispatcher*>(held.get()))
        dispatcher->removeEventListener(Event::REMOVE_FROM_JUGGLER,
                                        EventListener::member(this, &SpriteBase::onAnimatableRemoved));
}

bool SpriteBase::hasAnimatable(const IAnimatable* animatable) const
{
    return _extras &&
           std::ranges::any_of(_extras->animatables, [&](const auto& a) { return a.get() == animatable; });
}

void SpriteBase::onAnimatableRemoved(Event& event)
{
    const auto* animatable = dynamic_cast<const IAnimatable*>(event.target());
    if (!animatable)
        return;
    // A finished tween with a follow-up hands it on, so chains keep running on this sprite.
    const auto next = animatable->isComplete() ? animatable->nextTween() : nullptr;
    // The follow-up was fetched beforehand because this call may release the last reference to the
    // finished tween.
    removeAnimatable(animatable);
    if (next)
        addAnimatable(next);
}

void SpriteBase::onUpdateBeforeChildren(double deltaTime)
{
    // Runs even without extras. An override of this hook has to call the base, or culling checks
    // and the extra updatables' first hook stop for the sprite.
    checkCulling();
    if (!_extras)
        return;
    // Goes by index and reads the size anew each time, because a hook may add an updatable and
    // make the vector reallocate. One added that way is called in this same loop.
    for (std::size_t i = 0; i < _extras->extraUpdatables.size(); ++i) {
        const auto updatable = _extras->extraUpdatables[i];
        updatable->onUpdateBeforeChildren(deltaTime);
    }
}

void SpriteBase::onUpdateAfterChildren(double deltaTime)
{
    if (!_extras)
        return;
    const auto& toRemove = _extras->extraUpdatablesToRemove;
    // Noted removals are carried out before the calls below, so a removed updatable no longer gets
    // its second hook.
    std::erase_if(_extras->extraUpdatables,
                  [&toRemove](const auto& u) { return std::ranges::find(toRemove, u.get()) != toRemove.end(); });
    _extras->extraUpdatablesToRemove.clear();
    // Walks a copy, since a hook may change the list. What is added meanwhile waits for the next
    // tick.
    const auto updatables = _extras->extraUpdatables;
    for (const auto& updatable : updatables)
        updatable->onUpdateAfterChildren(deltaTime);
    // Copied as well, because finishing tweens remove themselves and may add their follow-up
    // during the loop. The walk counts milliseconds and tweens seconds: 16 becomes 0.016.
    const auto animatables = _extras->animatables;
    for (const auto& animatable : animatables)
        animatable->advanceTime(deltaTime / 1000);
}

std::shared_ptr<Tween> SpriteBase::delayCall(double delay, AnimationCallback f)
{
    auto tween = std::make_shared<Tween>(self(), delay);
    const std::weak_ptr<Tween> weakTween = tween;
    // The tween holds its callback, so the callback holds the tween weakly.
    tween->setOnComplete(platform::runtime::Function::keyed(this, "delayCall", [this, weakTween, f = std::move(f)] {
        // Holds the tween until the callback ends, even if `f` removes it from the sprite.
        // Removing it afterwards has no effect when it is already gone.
        const auto keep = weakTween.lock();
        if (f)
            f();
        if (keep)
            removeAnimatable(keep.get());
    }));
    addAnimatable(tween);
    return tween;
}

// ---- Culling ----

void SpriteBase::cull()
{
    // Counted only when the state changes, so culling a culled sprite does not raise the counter
    // twice. The children are visited in either case.
    if (!_isCulled)
        ++s_culledSprites;
    _isCulled = true;
    for (int i = 0; i < numChildren(); ++i)
        if (auto* sprite = dynamic_cast<SpriteBase*>(getChildAt(i).get()))
            sprite->cull();
}

void SpriteBase::unCull()
{
    if (_isCulled)
        --s_culledSprites;
    _isCulled = false;
    // Clears the state of sprites below that were culled on their own account too. Those with
    // culling switched on test themselves again at their next before-children hook.
    for (int i = 0; i < numChildren(); ++i)
        if (auto* sprite = dynamic_cast<SpriteBase*>(getChildAt(i).get()))
            sprite->unCull();
}

bool SpriteBase::hasVisibleArea() const
{
    return !_isCulled && DisplayObjectContainer::hasVisibleArea();
}

void SpriteBase::checkCulling()
{
    if (!_doCull)
        return;
    // A culled sprite is still walked, as update and updateAllChildren do not ask about culling;
    // that is how it notices its return to the screen. The subtree is touched only when the state
    // changes.
    const bool offScreen = isCullable();
    if (!_isCulled && offScreen)
        cull();
    else if (_isCulled && !offScreen)
        unCull();
}

bool SpriteBase::isCullable()
{
    const Rectangle screen = IScreenSpace::boundsFor(*this);
    // A set rectangle replaces the bounds test, so content reaching outside it does not keep the
    // sprite shown.
    if (_extras && !std::isnan(_extras->cullLeft)) {
        const Extras& e = *_extras;
        const auto toStage = getTransformationMatrix(nullptr);
        const Point p1 = toStage.transformPoint(e.cullLeft, e.cullTop);
        const Point p2 = toStage.transformPoint(e.cullRight, e.cullBottom);
        const Point p3 = toStage.transformPoint(e.cullRight, e.cullTop);
        const Point p4 = toStage.transformPoint(e.cullLeft, e.cullBottom);
        // Rotation can put any corner outermost, so all four are compared. A rectangle 100 by 50
        // at the origin, turned by 90 degrees, spans x from -50 to 0 and y from 0 to 100.
        const double minX = std::min({p1.x, p2.x, p3.x, p4.x});
        const double maxX = std::max({p1.x, p2.x, p3.x, p4.x});
        const double minY = std::min({p1.y, p2.y, p3.y, p4.y});
        const double maxY = std::max({p1.y, p2.y, p3.y, p4.y});
        // Touching an edge counts as on the screen.
        return maxY < 0 || minY > screen.height || maxX < 0 || minX > screen.width;
    }
    return getBounds(nullptr).intersection(screen).isEmpty();
}

} // namespace tindrel::ui
