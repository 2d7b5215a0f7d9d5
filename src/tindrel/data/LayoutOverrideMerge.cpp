/*
 * Merges an overriding item into a base layout item. addObjectsTogether first settles the members
 * the base has, then adds those only the override has; for "items" it hands over to
 * addItemArraysTogether, which pairs items by id and calls back for each pair to be merged. The
 * two recurse through the whole item tree and share no state.
 */
#include "tindrel/data/LayoutOverrideMerge.hpp"

#include <algorithm>
#include <vector>

#include "tindrel/utils/Debugger.hpp"

namespace tindrel::data {

using platform::runtime::Value;
using utils::Debugger;

namespace {

// Null counts as an object, as lists do.
bool isObjectType(const Value& v)
{
    return v.isMap() || v.isList() || v.isNull() || v.isObject();
}

// Maps, lists and null all read as "object", so a clash between a list and a map is logged with
// the same word on both sides.
const char* typeName(const Value& v)
{
    if (isObjectType(v))
        return "object";
    if (v.isString())
        return "string";
    if (v.isNumber())
        return "number";
    return "boolean";
}

void logClash(const Value& base, const Value& override)
{
    Debugger::log(Debugger::classCaller<LayoutOverrideMerge>(),
                  std::string("Trying to merge object with differnt type! Base type: ") + typeName(base) +
                      " OverrideType: " + typeName(override));
}

/// Ids compare loosely when matching (1 matches "1"), by their text on the seen list.
std::string idText(const Value& id)
{
    return id.toString();
}

} // namespace

Value LayoutOverrideMerge::addObjectsTogether(const Value& base, const Value& override)
{
    Value result = Value::map();
    if (base.isMap()) {
        for (const auto& [key, baseValue] : base.asMap()) {
            const Value* over = override.isMap() ? override.asMap().find(key) : nullptr;
            if (baseValue.isList()) {
                if (over && over->isList()) {
                    // Only "items" merges by id; another list, such as "assetArray", is replaced
                    // whole by the override's list.
                    result.set(key, key == "items" ? addItemArraysTogether(baseValue, *over) : over->clone());
                } else {
                    if (over)
                        logClash(baseValue, *over);
                    result.set(key, baseValue.clone());
                }
            } else if (isObjectType(baseValue)) {
                if (over && (over->isMap() || over->isNull())) {
                    // A null override over a map merges nothing in and so yields a copy of the
                    // base map. A null base has no members to merge, so the override is copied
                    // instead.
                    result.set(key, baseValue.isNull() ? over->clone() : addObjectsTogether(baseValue, *over));
                } else {
                    if (over)
                        logClash(baseValue, *over);
                    result.set(key, baseValue.clone());
                }
            } else {
                // With base x 10 and override x 20 the result is 20, but a plain "layout" keeps
                // the base's name.
                result.set(key, over && key != "layout" ? *over : baseValue);
            }
        }
    }
    if (override.isMap()) {
        for (const auto& [key, value] : override.asMap()) {
            // "layout" is left out even when the base has none. LayoutData::getSubLayouts reads
            // the root's "layout" as its base, so an item {"layout": "A"} merged into layout A
            // would make A its own base and end in the cycle error.
            if (result.has(key) || (base.isMap() && base.has(key)) || key == "layout")
                continue;
            result.set(key, value.clone());
        }
    }
    return result;
}

// Base ids 1, 2, 3 with overrides 2 (remove), 3 (override) and 4 give 1, the new 3, then 4. Items
// without an id cannot be paired, so those of both lists are kept.
Value LayoutOverrideMerge::addItemArraysTogether(const Value& baseItems, const Value& overrideItems)
{
    Value result = Value::list();
    std::vector<std::string> seen;
    const auto findMatch = [&](const Value& id) -> Value {
        for (std::size_t i = 0; i < overrideItems.size(); ++i) {
            const Value candidate = overrideItems.at(i);
            if (candidate.has("id") && Value::looseEquals(candidate.get("id"), id))
                return candidate;
        }
        return {};
    };
    for (std::size_t i = 0; i < baseItems.size(); ++i) {
        const Value item = baseItems.at(i);
        if (!item.has("id")) {
            result.push(item.clone());
            continue;
        }
        const Value id = item.get("id");
        // An id on the seen list has been dealt with here, which keeps the second loop from
        // appending its override item again. A removed id stays listed for that reason.
        seen.push_back(idText(id));
        const Value match = findMatch(id);
        if (match.isNull()) {
            result.push(item.clone());
        } else if (match.get("remove").toBool()) {
            // dropped
        } else if (match.get("override").toBool()) {
            // Taking the id off the list lets the second loop append the override item unmerged,
            // so a replaced item moves behind the remaining base items.
            seen.erase(std::find(seen.begin(), seen.end(), idText(id)));
        } else {
            result.push(addObjectsTogether(item, match));
        }
    }
    for (std::size_t i = 0; i < overrideItems.size(); ++i) {
        const Value item = overrideItems.at(i);
        if (!item.has("id") || std::find(seen.begin(), seen.end(), idText(item.get("id"))) == seen.end())
            result.push(item.clone());
    }
    return result;
}

} // namespace tindrel::data
