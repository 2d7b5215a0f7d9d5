#include "tindrel/ui/layout/Layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::layout {

using platform::runtime::Error;
using utils::Debugger;

namespace {

std::string idOf(const platform::runtime::Value& item)
{
    return item.get(LayoutUtil::PROP_ID).toString();
}

std::string textOf(const platform::runtime::Value& value)
{
    return value.isNull() ? std::string() : value.toString();
}

// Info lines are the build's chattiest; their texts are only put together when they are written.
bool infoLinesWritten()
{
    return Debugger::enabled && Debugger::verbosity != Debugger::VERBOSITY_ERROR &&
           Debugger::verbosity != Debugger::VERBOSITY_WARNING;
}

} // namespace

Layout::Layout(std::shared_ptr<data::LayoutData> data) : _data(std::move(data))
{
}

Layout::~Layout() = default;

std::string Layout::layoutName() const
{
    return _data ? _data->key() : std::string();
}

std::shared_ptr<Layout::DisplayObject> Layout::create()
{
    if (!_data)
        throw Error("Layout :: create after dispose");
    Debugger::log(this, "Creating layout [" + layoutName() + "]...");
    _caret = {0, 0};
    _itemsToAlign.clear();
    _itemsToSize.clear();
    _layoutItems.clear();
    _depth = 0;
    // A build inside another one takes that build's path: a state layout of a button that
    // names the layout holding the button would otherwise nest builds until the stack runs out.
    Layout* const enclosing = s_building;
    struct BuildGuard {
        Layout* previous;
        ~BuildGuard() { s_building = previous; }
    } building{enclosing};
    s_building = this;
    _referencePath = enclosing ? enclosing->_referencePath : std::vector<std::string>();
    _buildName = enclosing ? enclosing->_buildName : layoutName();
    // The layout being built counts as the next on the path: an item naming it is a cycle.
    _referencePath.push_back(layoutName());
    // The wrap limits are the root item's own numbers, as written before any reference is merged.
    _wrapWidth = _data->width();
    _wrapHeight = _data->height();

    auto root = createObjectFromItem(_data->rawData(), nullptr);
    if (!root) {
        Debugger::logError(this, "Unable to create root node for layout: " + layoutName());
        return nullptr;
    }
    _root = root;
    if (auto* sprite = dynamic_cast<SpriteBase*>(root.get()))
        sprite->setLayout(shared_from_this());
    sizeItems();
    alignItems();
    Debugger::log(this, "...done.");
    return root;
}

Layout::Value Layout::resolveReferences(const Value& item)
{
    // Each step merges the named layout under the item in hand; the merge keeps the named
    // layout's own "layout", so the chain goes on through its base until one has none. Every
    // name joins the path of layouts being built, so that an item further down that names one
    // of them again (a cycle, which would never end) fails naming the layouts that form it.
    Value current = item;
    while (const Value* reference = current.find("layout")) {
        const std::string name = textOf(*reference);
        if (const auto again = std::ranges::find(_referencePath, name); again != _referencePath.end()) {
            std::string cycle;
            for (auto it = again; it != _referencePath.end(); ++it)
                cycle += *it + " -> ";
            throw Error("Cycle of layout references [" + cycle + name + "] found in layout: " + _buildName);
        }
        _referencePath.push_back(name);
        current = data::LayoutData::getLayoutData(name, current)->rawData();
    }
    return current;
}

std::shared_ptr<Layout::DisplayObject> Layout::createObjectFromItem(const Value& givenItem,
                                                                    DisplayObjectContainer* parent)
{
    // The layouts this item's references name stay on the path while its children are built.
    const std::size_t pathLength = _referencePath.size();
    struct PathGuard {
        std::vector<std::string>& path;
        std::size_t length;
        std::size_t& depth;
        ~PathGuard()
        {
            path.resize(length);
            --depth;
        }
    } guard{_referencePath, pathLength, ++_depth};
    if (_depth > MAX_DEPTH)
        throw Error("Layout [" + layoutName() + "] nests its items deeper than " + std::to_string(MAX_DEPTH) +
                    " levels");
    const Value item = resolveReferences(givenItem);

    std::shared_ptr<DisplayObject> object;
    SpriteBase* sprite = nullptr;
    if (item.find(LayoutUtil::PROP_CLASS_TYPE)) {
        if (_layoutItems.size() >= MAX_OBJECTS)
            throw Error("Layout [" + layoutName() + "] builds more than " + std::to_string(MAX_OBJECTS) + " objects");
        auto built = Engine::objectConstructor().create(item);
        // Mostly sprites: asking for the sprite first tells both what it is and that it is a
        // display object, with one look at its class.
        sprite = dynamic_cast<SpriteBase*>(built.get());
        if (sprite)
            object = std::shared_ptr<DisplayObject>(std::move(built), sprite);
        else
            object = std::dynamic_pointer_cast<DisplayObject>(std::move(built));
        if (object)
            _layoutItems.push_back(object);
    } else {
        Debugger::logWarning(this, "Missing layout or classType on item: " + idOf(item));
    }
    if (!object)
        return nullptr;

    const auto classType = [&item] { return textOf(item.get(LayoutUtil::PROP_CLASS_TYPE)); };
    const Value* idValue = item.find(LayoutUtil::PROP_ID);
    if (!idValue)
        throw Error("Missing \"id\" attribute on " + classType() + " found in layout: " + layoutName());
    const std::string id = idValue->toString();
    object->setName(SpriteBase::WIDGET_PREFIX + id);

    if (parent) {
        if (infoLinesWritten()) {
            std::string parentName = parent->name();
            if (const auto at = parentName.find(SpriteBase::WIDGET_PREFIX); at != std::string::npos)
                parentName.erase(at, SpriteBase::WIDGET_PREFIX.size());
            Debugger::log(this, "Adding \"" + id + "\" [" + classType() + "] to \"" + parentName + "\"");
        }
        parent->addChild(object);
    }

    // A coordinate left at 0 by the constructor and "properties" takes the caret's; the item's
    // own "x" and "y" still win in the set-up below.
    if (object->x() == 0)
        object->setX(_caret.x);
    if (object->y() == 0)
        object->setY(_caret.y);

    if (const Value* items = item.find(LayoutUtil::PROP_ITEMS)) {
        DisplayObjectContainer* container =
            sprite ? sprite : dynamic_cast<DisplayObjectContainer*>(object.get());
        // An object that cannot hold children refuses them as one that forbids them does.
        if ((sprite && !sprite->allowChildren()) || !container)
            throw Error("Item: " + id + " does not allow children (items).");
        // Held: building the children must not depend on the item's map staying as it is.
        const Value children = *items;
        addItems(*container, children,
                 LayoutUtil::getStringValue(item, LayoutUtil::PROP_STYLE, std::string()).value_or(""));
    }

    if (sprite) {
        sprite->setTopLayout(shared_from_this());
        sprite->setLayout(nullptr);
        sprite->setupFromLayout(item);
    }

    const bool wantsAlign = item.has(LayoutUtil::PROP_H_ALIGN) || item.has(LayoutUtil::PROP_V_ALIGN);
    const bool wantsSize = item.has(LayoutUtil::PROP_PERCENT_WIDTH) || item.has(LayoutUtil::PROP_PERCENT_HEIGHT);
    if (wantsAlign || wantsSize) {
        // The passes are the sprite base's; other objects keep the size and place they have.
        if (!sprite) {
            Debugger::logWarning(this, "Item: " + id + " is no sprite; its alignment and percentage size are ignored.");
        } else {
            const auto held = std::static_pointer_cast<SpriteBase>(object);
            if (wantsAlign)
                _itemsToAlign.emplace_back(held);
            if (wantsSize)
                _itemsToSize.emplace_back(held, item);
        }
    }
    return object;
}

void Layout::addItems(DisplayObjectContainer& parent, const Value& items, const std::string& style)
{
    const platform::display::Point saved = _caret;
    _caret = {0, 0};
    const std::size_t n = items.isList() ? items.size() : 0;
    parent.reserveChildren(static_cast<std::size_t>(parent.numChildren()) + n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto child = createObjectFromItem(items.at(i), &parent);
        if (child)
            moveCaretToNextPosition(*child, style);
    }
    _caret = saved;
}

void Layout::moveCaretToNextPosition(const DisplayObject& object, const std::string& style)
{
    if (style == LayoutUtil::STYLE_LINEAR_HORIZONTAL)
        moveCaretLinearHorizontal(object);
    else if (style == LayoutUtil::STYLE_LINEAR_VERTICAL)
        moveCaretLinearVertical(object);
    else
        moveCaretRelative(object);
}

void Layout::moveCaretLinearHorizontal(const DisplayObject& object)
{
    const double height = object.height();
    if (std::isnan(_maxSize) || height > _maxSize)
        _maxSize = height;
    if (object.y() != _caret.y)
        _caret.y = object.y();
    _caret.x = object.x() + object.width();
    // The row wraps below, but the caret keeps its x: the next object starts one row lower at
    // this one's right edge.
    if (_wrapWidth > 0 && _caret.x > _wrapWidth) {
        _caret.y += _maxSize;
        _maxSize = height;
    }
    _caret.x = std::floor(_caret.x);
    _caret.y = std::floor(_caret.y);
}

void Layout::moveCaretLinearVertical(const DisplayObject& object)
{
    const double width = object.width();
    if (std::isnan(_maxSize) || width > _maxSize)
        _maxSize = width;
    if (object.x() != _caret.x)
        _caret.x = object.x();
    _caret.y = object.y() + object.height();
    if (_wrapHeight > 0 && _caret.y > _wrapHeight) {
        _caret.x += _maxSize;
        _maxSize = width;
    }
    _caret.x = std::floor(_caret.x);
    _caret.y = std::floor(_caret.y);
}

void Layout::moveCaretRelative(const DisplayObject&)
{
}

void Layout::addItemToAlign(SpriteBase& sprite)
{
    _itemsToAlign.emplace_back(std::static_pointer_cast<SpriteBase>(sprite.self()));
}

void Layout::removeItemToAlign(SpriteBase& sprite)
{
    const auto it =
        std::ranges::find_if(_itemsToAlign, [&](const auto& entry) { return entry.lock().get() == &sprite; });
    if (it != _itemsToAlign.end())
        _itemsToAlign.erase(it);
}

void Layout::sizeItems()
{
    // By index over a snapshot: a sprite's set-up may register further entries.
    const auto entries = _itemsToSize;
    for (const auto& [weak, item] : entries)
        if (const auto sprite = weak.lock())
            sprite->setSizeFromLayout(item);
}

void Layout::alignItems()
{
    const auto entries = _itemsToAlign;
    for (const auto& weak : entries)
        if (const auto sprite = weak.lock())
            sprite->alignFromLayout();
}

void Layout::resize()
{
    sizeItems();
    alignItems();
}

void Layout::dispose()
{
    const auto root = _root.lock();
    const auto created = std::move(_layoutItems);
    _layoutItems.clear();
    for (const auto& weak : created) {
        const auto object = weak.lock();
        if (!object || object == root)
            continue;
        object->removeFromParent(true);
    }
    _data.reset();
    _caret = {0, 0};
    _itemsToAlign.clear();
    _itemsToSize.clear();
    _referencePath.clear();
    _root.reset();
}

} // namespace tindrel::ui::layout
