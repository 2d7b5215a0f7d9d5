#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/AnimationCallback.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/IAnimatable.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/ui/ISpriteLayout.hpp"
#include "tindrel/ui/ISpriteUpdatable.hpp"

namespace tindrel::ui {

/// The base of every visual object of the engine and the game: screens, dialogs, widgets,
/// tiles, robots and effects. A container of the display framework that adds an optional image
/// child (always the bottom-most child), positions snapped to whole pixels, mirroring, pivots
/// as fractions of the size, tiled texture coordinates, a clip rectangle that also limits hit
/// tests, a debug overlay, set-up from a layout item (ending in init), the sprite's side of
/// the layout's size and align passes, lookup of descendants by a dotted path of ids, and the
/// per-tick update walk with pausing, the sprite's own tweens and delayed calls, and culling.
///
/// Ownership: the sprite owns its children (the image among them), its own tweens and delayed
/// calls, its extra updatables (until removed) and, on the root of a built tree, its layout.
/// It points to the layout that built it weakly. Its textures belong to whoever loaded them.
class SpriteBase : public platform::display::DisplayObjectContainer, public ISpriteUpdatable {
  public:
    using Value = platform::runtime::Value;
    using Rectangle = platform::display::Rectangle;
    using Point = platform::display::Point;

    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui";
    static inline const std::string WIDGET_PREFIX = "widget_";
    static inline const std::string MISSING_TEXTURE = "Missing texture: ";

    /// Hands a sprite's tooltip to the tooltip manager: (sprite, translated text, follow the
    /// pointer, position as written). Installed by the tooltip manager; with none installed a
    /// layout item's "tooltip" registers nothing.
    using TooltipRegistrar =
        std::function<void(SpriteBase& target, const std::string& text, bool followMouse, const std::string& position)>;
    static void setTooltipRegistrar(TooltipRegistrar registrar) { s_tooltipRegistrar = std::move(registrar); }
    static const TooltipRegistrar& tooltipRegistrar() { return s_tooltipRegistrar; }

    /// With a non-empty name the sprite starts with an image of that texture.
    explicit SpriteBase(const std::string& imageName = "");
    ~SpriteBase() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::SpriteBase"; }

    /// Width and height changes re-tile the image's texture instead of stretching it.
    bool tileUVs = false;

    /// The layout that built this sprite (none for sprites made in code); not owned.
    std::shared_ptr<ISpriteLayout> topLayout() const { return _topLayout.lock(); }
    void setTopLayout(const std::shared_ptr<ISpriteLayout>& layout) { _topLayout = layout; }
    /// Set only on the root sprite of a built tree, which owns it and disposes it with itself.
    const std::shared_ptr<ISpriteLayout>& layout() const { return _layout; }
    void setLayout(std::shared_ptr<ISpriteLayout> layout) { _layout = std::move(layout); }

    /// The image child, or null.
    virtual std::shared_ptr<platform::display::Image> image() const { return _image; }

    /// The cull rectangle in the sprite's own space; all NaN when unset.
    Rectangle cullRect() const;
    /// None unsets it.
    void setCullRect(const std::optional<Rectangle>& rect);

    /// Pivot as a fraction of the size (0.5 is the centre); NaN when unset.
    double pivotXPercent() const { return _pivotXPercent; }
    void setPivotXPercent(double fraction);
    double pivotYPercent() const { return _pivotYPercent; }
    void setPivotYPercent(double fraction);

    /// When set, the organizer draws this sprite instead of the sprite drawing its children.
    /// The sprite owns it.
    const std::shared_ptr<platform::display::DisplayObject>& batchOrganizer() const;
    void setBatchOrganizer(std::shared_ptr<platform::display::DisplayObject> organizer);

    bool doCull() const { return _doCull; }
    void setDoCull(bool value) { _doCull = value; }
    bool isCulled() const { return _isCulled; }

    /// "left", "center", "right" (vertical: "top", "center", "bottom") in lower case, or "" for
    /// none. Writing a value that is none of them (compared without regard to case) clears it.
    const std::string& hAlignment() const { return _hAlignment ? *_hAlignment : NO_ALIGNMENT; }
    void setHAlignment(const std::string& value);
    const std::string& vAlignment() const { return _vAlignment ? *_vAlignment : NO_ALIGNMENT; }
    void setVAlignment(const std::string& value);

    virtual bool hFlip() const { return _hFlip; }
    virtual void setHFlip(bool value);
    virtual bool vFlip() const { return _vFlip; }
    virtual void setVFlip(bool value);

    Point position() const { return {x(), y()}; }
    /// Writes x, then y.
    void setPosition(const Point& position);

    /// With an image child, the image takes the size (re-tiled with tileUVs) and the sprite's
    /// own scale stays; without one, the sprite is scaled.
    void setWidth(double value) override;
    void setHeight(double value) override;

    bool snapToPixels() const { return _snapToPixels; }
    /// Turning it on rounds the current position.
    void setSnapToPixels(bool value);

    /// With snapping on, rounded to the nearest integer, halves upward (2.5 gives 3, -2.5 gives -2).
    void setX(double value) override;
    void setY(double value) override;

    /// False forbids child items under this sprite in a layout.
    bool allowChildren() const { return _allowChildren; }
    bool showDebug() const { return _showDebug; }
    void setShowDebug(bool value) { _showDebug = value; }

    /// A paused sprite and everything under it stand still in the update walk. Writing passes
    /// the flag on to the direct children that are sprites.
    bool paused() const { return _paused; }
    virtual void setPaused(bool value);
    bool doUpdate() const { return _doUpdate; }

    /// The descendant at a path of ids separated by "." ("widget_" + id at each step, direct
    /// children only, the first of a name), or null.
    std::shared_ptr<platform::display::DisplayObject> getLayoutItem(const std::string& name) const;
    template <class T> std::shared_ptr<T> getLayoutItem(const std::string& name) const
    {
        return std::dynamic_pointer_cast<T>(getLayoutItem(name));
    }
    /// The loaded particle configuration of that name, or null.
    std::shared_ptr<platform::runtime::Object> getParticleSystem(const std::string& name) const;

    /// Appends the layout keys this class's items must carry (the base adds none).
    virtual void getRequiredProps(std::vector<std::string>& requiredProps);

    virtual void init();
    bool initialized() const { return _initialized; }

    /// Disposes the owned layout, the image, the sprite's tweens and extra updatables and then
    /// the container; harmless when repeated.
    void dispose() override;

    void clearImage();
    /// Replaces the image child by one of the named texture; a texture the assets lack logs
    /// "Missing texture: " and the name, and leaves the sprite without image.
    virtual void setImage(const std::string& imageName);

    void render(platform::display::RenderSupport& support, double parentAlpha) override;
    /// Within a clip rectangle only (left and top edges inside, right and bottom outside).
    platform::display::DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;

    /// Repeat the image's texture u times across and v times down. These three need an image
    /// child and throw runtime::Error without one.
    virtual void tileUV(double u, double v);
    virtual void setTextureCoords(const Rectangle& coords);
    virtual void setTextureRepeat(bool value);

    /// Applies the common layout keys and ends by calling init(). Throws runtime::Error for a
    /// missing required key, a missing "asset" texture and a bad "textureSmoothing".
    virtual void setupFromLayout(const Value& itemDescriptor);

    /// Stores the non-empty alignments and runs the layout's align pass with this sprite in it;
    /// with both empty, takes the sprite off the pass.
    void align(const std::string& hAlign, const std::string& vAlign);
    /// Places the sprite in its parent (or on the screen) by its alignments.
    virtual void alignFromLayout();
    /// Applies "percentWidth" and "percentHeight" of the item against the parent (or screen).
    void setSizeFromLayout(const Value& itemDescriptor);

    /// Tints the image child with the 24-bit RGB colour.
    virtual void setColor(std::uint32_t color);

    /// The update walk of this sprite's subtree; nothing when the sprite is paused or does not
    /// update. deltaTime in milliseconds.
    virtual void update(double deltaTime);
    virtual void updateAllChildren(platform::display::DisplayObjectContainer& currentObject, double deltaTime);
    /// Extra updatables ride on this sprite's hooks; held until removed.
    void addUpdateable(const std::shared_ptr<ISpriteUpdatable>& updateable);
    /// Stops it being called from the next after-children hook on.
    void removeUpdateable(const ISpriteUpdatable* updateable);
    /// The sprite's own tweens and delayed calls, advanced in its after-children hook.
    void addAnimatable(const std::shared_ptr<platform::display::IAnimatable>& animatable);
    void removeAnimatable(const platform::display::IAnimatable* animatable);
    bool hasAnimatable(const platform::display::IAnimatable* animatable) const;
    void onUpdateBeforeChildren(double deltaTime) override;
    void onUpdateAfterChildren(double deltaTime) override;
    virtual void cull();
    virtual void unCull();

    std::shared_ptr<platform::display::DisplayObject>
    addChildAt(std::shared_ptr<platform::display::DisplayObject> child, int index) override;

    /// False while culled.
    bool hasVisibleArea() const override;
    /// A tween on this sprite that animates nothing for `delay` seconds and then calls `f`;
    /// it runs only while the sprite is walked. Removing it with removeAnimatable cancels it.
    std::shared_ptr<platform::display::Tween> delayCall(double delay, platform::display::AnimationCallback f);

  protected:
    void checkCulling();
    /// Whether the sprite lies off the screen.
    bool isCullable();

    /// The sum of the child indices of this sprite and its ancestors that have parents.
    int getAdditiveIndex() const;
    /// The scale multiplied by every ancestor's scale.
    Point getActualScale() const;

    /// A copy of the item whose "asset" is "", for widgets that draw their own image from it:
    /// they hand the copy to the base, which then makes no image child, and leave the layout
    /// record (shared by every tree built from it) as it is. Members are shared, not cloned.
    static Value withoutBaseImage(const Value& itemDescriptor);
    /// Makes `image` (a clip, for instance) the image child at the bottom, replacing and
    /// disposing the present one; null only removes the present one.
    void adoptImage(std::shared_ptr<platform::display::Image> image);
    /// The error text for a texture the assets lack, with the process's memory figures.
    static std::string nullTextureMessage(const std::string& textureName);

    bool _allowChildren = true;

  private:
    static double roundHalfUp(double value);
    void mirror(platform::display::Image& image, bool horizontal, bool on);
    /// What inserting a child brings about here: its culled state in line with this sprite's,
    /// and a flattened sprite flattened again.
    void childInserted(platform::display::DisplayObject& child);
    platform::display::Image& requireImage(const char* operation) const;
    void onAnimatableRemoved(platform::display::Event& event);
    void registerTooltip(const Value& itemDescriptor);

    static inline TooltipRegistrar s_tooltipRegistrar;
    // How many sprites are culled now. While none is and this sprite is not, an inserted child
    // has no culled state to bring in line, and inserting skips asking what kind of object it is.
    static inline std::size_t s_culledSprites = 0;

    std::weak_ptr<ISpriteLayout> _topLayout;
    std::shared_ptr<ISpriteLayout> _layout;
    std::shared_ptr<platform::display::Image> _image;
    bool _snapToPixels = true;
    bool _initialized = false;
    static inline const std::string NO_ALIGNMENT;
    // One of the layout's alignment names, or null for none.
    const std::string* _hAlignment = nullptr;
    const std::string* _vAlignment = nullptr;
    // What few sprites have (extra updatables, own tweens, a debug overlay, a cull rectangle, a
    // batch organizer), made when first needed.
    struct Extras;
    Extras& extras();
    std::unique_ptr<Extras> _extras;
    bool _hFlip = false;
    bool _vFlip = false;
    bool _doCull = false;
    bool _isCulled = false;
    bool _showDebug = false;
    bool _useScreenSpace = false;
    bool _paused = false;
    bool _doUpdate = true;
    double _pivotXPercent = std::numeric_limits<double>::quiet_NaN();
    double _pivotYPercent = std::numeric_limits<double>::quiet_NaN();
};

} // namespace tindrel::ui
