#pragma once
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Point.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/ui/ISpriteLayout.hpp"

namespace tindrel::ui::layout {

/// The layout builder: turns one layout record into a tree of display objects. Each item's
/// "layout" references are merged under it, the item is built through the object constructor
/// and named "widget_" + id, its children are built first and placed at a caret that moves by
/// the parent's "style", and then the item's own set-up runs. Once the tree stands, the size
/// pass (percentage sizes) and the align pass run, children before parents; resize() runs
/// both again.
///
/// Ownership: the built tree owns its objects; the root sprite owns this layout (and disposes
/// it with itself). The layout keeps the record and observes what it built through weak
/// pointers, so it never keeps a torn-down object alive. Always held by a std::shared_ptr:
/// the sprites it builds point back to it weakly.
class Layout : public ISpriteLayout, public std::enable_shared_from_this<Layout> {
  public:
    using Value = platform::runtime::Value;
    using DisplayObject = platform::display::DisplayObject;
    using DisplayObjectContainer = platform::display::DisplayObjectContainer;

    /// Deepest nesting of items one build follows, and most objects it makes: far beyond any
    /// screen, they stop a damaged or hostile layout before it exhausts the stack or memory.
    static constexpr std::size_t MAX_DEPTH = 256;
    static constexpr std::size_t MAX_OBJECTS = 100000;

    /// Keeps the record; builds nothing yet.
    explicit Layout(std::shared_ptr<data::LayoutData> data);
    ~Layout() override;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const std::shared_ptr<data::LayoutData>& data() const { return _data; }

    /// Builds the tree, runs the size and align passes and answers the root, or null when the
    /// root item built nothing. The root is not added anywhere. Throws Error "Layout [NAME] nests
    /// its items deeper than 256 levels" or "Layout [NAME] builds more than 100000 objects" past
    /// the limits, keeping nothing it built. A build started while another runs (a widget that
    /// builds a layout of its own while it is set up, as a layout-state button builds its state
    /// tree) goes on from the path of that build, so a reference back to a layout of it is a
    /// cycle, reported with the name of the outermost build.
    std::shared_ptr<DisplayObject> create();
    /// Builds one item and everything under it, appends it to `parent` when one is given, and
    /// answers the object or null.
    std::shared_ptr<DisplayObject> createObjectFromItem(const Value& item, DisplayObjectContainer* parent);
    /// Builds the children of `parent` from its own origin, placing them by `style`.
    void addItems(DisplayObjectContainer& parent, const Value& items, const std::string& style);

    /// Appends to the align pass (an earlier entry of the same object is not looked for).
    void addItemToAlign(SpriteBase& sprite) override;
    /// Removes the first entry of that sprite, if any.
    void removeItemToAlign(SpriteBase& sprite) override;
    /// The size pass: percentage sizes, in registration order.
    void sizeItems();
    /// The align pass, in registration order.
    void alignItems() override;
    /// The size pass, then the align pass.
    void resize() override;
    /// Takes every built object except the root out of its parent and disposes it, parents
    /// first, then forgets the record and the lists.
    void dispose() override;

    /// How many objects this build made (the root among them).
    std::size_t numCreated() const { return _layoutItems.size(); }
    const platform::display::Point& caret() const { return _caret; }

  protected:
    void moveCaretToNextPosition(const DisplayObject& object, const std::string& style);
    void moveCaretLinearHorizontal(const DisplayObject& object);
    void moveCaretLinearVertical(const DisplayObject& object);
    void moveCaretRelative(const DisplayObject& object);

  private:
    /// The item with its "layout" references merged under it; the item itself when it has none.
    /// Puts the names it follows on the reference path; throws Error on a cycle.
    Value resolveReferences(const Value& item);
    std::string layoutName() const;

    std::shared_ptr<data::LayoutData> _data;
    platform::display::Point _caret;
    // The running largest extent across the placement direction; shared by every container of
    // the build and only reset by a wrap.
    double _maxSize = std::numeric_limits<double>::quiet_NaN();
    double _wrapWidth = 0;
    double _wrapHeight = 0;
    std::vector<std::weak_ptr<SpriteBase>> _itemsToAlign;
    std::vector<std::pair<std::weak_ptr<SpriteBase>, Value>> _itemsToSize;
    std::vector<std::weak_ptr<DisplayObject>> _layoutItems;
    std::size_t _depth = 0;
    // The layouts whose items are being built, from the built layout (or the outermost build
    // this one runs inside) down to the item in hand.
    std::vector<std::string> _referencePath;
    // The layout whose build this one runs inside, outermost; this layout's own when none.
    std::string _buildName;
    std::weak_ptr<DisplayObject> _root;
    // The innermost build running now; builds nest only on this one thread.
    static inline Layout* s_building = nullptr;
};

} // namespace tindrel::ui::layout
