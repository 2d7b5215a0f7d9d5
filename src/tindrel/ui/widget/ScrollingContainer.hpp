#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Point.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/ScrollBar.hpp"

namespace tindrel::ui::widget {

/// A rectangular view onto a larger inner panel. Everything given to the container as a child
/// goes into the panel; the container clips the panel to the view (its clip rectangle, at its
/// origin) and moves the panel to scroll: by touch (the panel follows the finger, then coasts
/// with a per-frame velocity that falls off), by the mouse wheel (off mobile; the topmost
/// registered container under the pointer), by attached scroll bars, and by scrollTo and
/// scrollBy, immediate or eased. After every move the panel is held inside bounds made of the
/// cached content bounds and four paddings. The container measures as its view.
///
/// The container owns the panel and two invisible touch catchers (one over the view, one over
/// the content); the panel owns the content. Attached bars are observed, not owned.
class ScrollingContainer : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";
    static inline const std::string SCROLL_COMPLETE = "SCROLL_COMPLETE";

    ScrollingContainer();
    ~ScrollingContainer() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::ScrollingContainer"; }

    const std::shared_ptr<SpriteBase>& panel() const { return _panel; }

    /// The view size: the clip rectangle's, or the screen's while there is none.
    double width() const override;
    double height() const override;
    /// Sets one side of the view (a new view of the screen size when there is none).
    void setWidth(double value) override;
    void setHeight(double value) override;

    bool scrollX() const { return _scrollX; }
    bool scrollY() const { return _scrollY; }
    void setScrollY(bool value) { _scrollY = value; }

    ScrollBar* horizontalScrollBar() const { return _horizontalScrollBar.get(); }
    void setHorizontalScrollBar(const std::shared_ptr<ScrollBar>& bar);
    ScrollBar* verticalScrollBar() const { return _verticalScrollBar.get(); }
    void setVerticalScrollBar(const std::shared_ptr<ScrollBar>& bar);

    /// NaN leaves an axis alone.
    void scrollTo(double toX, double toY, bool animate, bool update = true);
    void scrollBy(double byX, double byY, bool animate, bool update = true);
    void centerOnPoint(const Point& point, const platform::display::DisplayObject* space, bool animate,
                       bool lockX = false, bool lockY = false);
    void centerOn(const platform::display::DisplayObject& target, bool animate, bool lockX = false,
                  bool lockY = false);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    double topPos() const;
    double bottomPos() const;
    /// Re-measures the content after it changed.
    virtual void invalidate();
    /// Removes the content and puts the panel at (0, 0).
    void clear(bool dispose = false);
    /// Fits the view touch catcher to the view.
    void onResize(platform::display::Event* event = nullptr);

    /// The view rectangle in the target space; untransformed without one.
    Rectangle getBounds(const platform::display::DisplayObject* targetSpace) const override;

    // Child access goes to the panel while it exists.
    std::shared_ptr<platform::display::DisplayObject>
    addChild(std::shared_ptr<platform::display::DisplayObject> child) override;
    std::shared_ptr<platform::display::DisplayObject>
    addChildAt(std::shared_ptr<platform::display::DisplayObject> child, int index) override;
    std::shared_ptr<platform::display::DisplayObject> getChildAt(int index) const override;
    std::shared_ptr<platform::display::DisplayObject> getChildByName(const std::string& name) const override;
    std::shared_ptr<platform::display::DisplayObject> removeChild(platform::display::DisplayObject* child,
                                                                  bool dispose = false) override;
    std::shared_ptr<platform::display::DisplayObject> removeChildAt(int index, bool dispose = false) override;
    void removeChildren(int beginIndex = 0, int endIndex = -1, bool dispose = false) override;
    int numChildren() const override;
    int getChildIndex(const platform::display::DisplayObject* child) const override;

    void init() override;
    void dispose() override;
    void setupFromLayout(const Value& itemDescriptor) override;
    void onUpdateAfterChildren(double deltaTime) override;

    /// The handler of the stage's "mouseWheel": scrolls the topmost registered container under
    /// the pointer, once per wheel event.
    static void onMouseWheel(platform::display::Event& event);
    /// The containers the wheel may scroll, in the order they joined; not owned.
    static const std::vector<ScrollingContainer*>& activeScrollingContainers() { return s_activeScrollingContainers; }

  protected:
    void onTouch(platform::display::Event& event);
    void clampBounds();
    void snapPanel();
    void updateScrollBars();
    void updateScrollControl();
    void onScrollBarMoved(platform::display::Event& event);
    void stopAnimatedScroll();
    void scrollToTargets(double toX, double toY, bool animate, bool update);
    Rectangle screenSize() const;

    static inline std::vector<ScrollingContainer*> s_activeScrollingContainers;

    std::shared_ptr<SpriteBase> _panel;
    std::shared_ptr<platform::display::Quad> _scrollArea;
    std::shared_ptr<platform::display::Quad> _panelArea;
    Rectangle _panelBounds{0, 0, 0, 0};
    bool _touchScroll = true;
    bool _mouseWheelScroll = true;
    bool _scrollX = true;
    bool _scrollY = true;
    double _maxDistance = 100;
    double _distanceFalloff = 2;
    std::int32_t _paddingLeft = 0, _paddingRight = 0, _paddingTop = 0, _paddingBottom = 0;
    double _panelWidth = 0;
    double _panelHeight = 0;
    std::int32_t _animatePixelsPerSecond = 100;
    std::shared_ptr<ScrollBar> _horizontalScrollBar;
    std::shared_ptr<ScrollBar> _verticalScrollBar;
    std::optional<Point> _touchCoords, _lastTouchCoords;
    std::int32_t _offsetX = 0, _offsetY = 0;
    double _distanceX = std::numeric_limits<double>::quiet_NaN();
    double _distanceY = std::numeric_limits<double>::quiet_NaN();
    bool _tweeningX = false;
    bool _tweeningY = false;
    bool _scrolling = false;
    std::shared_ptr<platform::display::Tween> _animatedScroll;

  private:
    std::weak_ptr<platform::display::EventDispatcher> _wheelSource;
};

} // namespace tindrel::ui::widget
