/*
 * Shifts chosen children at different speeds as a target moves. The set-up turns the layout item
 * into layers of child ids and ratios, init resolves the ids and stores each child's start by id,
 * and the per-frame step computes each position afresh from that start and the target's current
 * place. No step builds on the one before, so rounding does not add up.
 */
#include "tindrel/ui/widget/ParallaxSprite.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::runtime::Error;

namespace {

/// The nearest whole number, halves toward positive infinity (also below zero).
double nearestHalfUp(double value)
{
    return std::floor(value + 0.5);
}

} // namespace

void ParallaxSprite::setupFromLayout(const Value& item)
{
    // The layers are filled before the base's set-up because that ends in init, which looks up
    // their ids.
    _layers.clear();
    const Value layers = LayoutUtil::getArrayValue(item, "layers", Value::list());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Value record = layers.at(i);
        const Value ratio = record.get("ratio");
        if (!ratio.isNumber())
            throw Error("ParallaxSprite :: Layer " + std::to_string(i) + " of item [" +
                        item.get(LayoutUtil::PROP_ID).toString() + "] has no number \"ratio\"");
        Layer layer;
        layer.ratio = ratio.asNumber();
        const Value ids = record.get(LayoutUtil::PROP_ITEMS);
        // Anything but a list leaves the layer without children.
        for (std::size_t j = 0; j < ids.size() && ids.isList(); ++j)
            layer.items.push_back(ids.at(j).toString());
        _layers.push_back(std::move(layer));
    }
    _orientation = LayoutUtil::getStringValue(item, LayoutUtil::PROP_ORIENTATION, std::string()).value_or("");
    SpriteBase::setupFromLayout(item);
}

void ParallaxSprite::init()
{
    _parallaxItems.clear();
    // An id that finds no child gets no entry, and the per-frame step passes it over.
    for (const auto& layer : _layers)
        for (const auto& id : layer.items)
            if (const auto child = getLayoutItem(id))
                _parallaxItems[id] = {{child->x() + offsetX, child->y() + offsetY}, child};
    SpriteBase::init();
}

void ParallaxSprite::onUpdateAfterChildren(double deltaTime)
{
    if (const auto driver = target.lock()) {
        // An empty orientation moves both axes; a value naming neither axis moves none.
        const bool horizontal = _orientation.empty() || _orientation == LayoutUtil::ORIENTATION_HORIZONTAL;
        const bool vertical = _orientation.empty() || _orientation == LayoutUtil::ORIENTATION_VERTICAL;
        const double tx = driver->x();
        const double ty = driver->y();
        for (const auto& layer : _layers) {
            for (const auto& id : layer.items) {
                const auto start = _parallaxItems.find(id);
                if (start == _parallaxItems.end())
                    continue;
                const auto child = start->second.child.lock();
                if (!child || child->isDisposed())
                    continue;
                const auto& origin = start->second.position;
                // With the target at 100, a start of 20 and ratio 0.25, the child goes to 100 + 20
                // - 25 = 95.
                if (horizontal)
                    child->setX(nearestHalfUp(tx + origin.x - tx * layer.ratio));
                if (vertical)
                    child->setY(nearestHalfUp(ty + origin.y - ty * layer.ratio));
            }
        }
    }
    SpriteBase::onUpdateAfterChildren(deltaTime);
}

} // namespace tindrel::ui::widget
