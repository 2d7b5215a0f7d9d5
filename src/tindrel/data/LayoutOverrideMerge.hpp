#pragma once
#include "platform/runtime/Value.hpp"

namespace tindrel::data {

/// How a layout item combines with the named layout it refers to: objects merge member by
/// member, the overriding value wins for plain values (never for "layout"), lists are replaced
/// except "items", which merge by id ("remove" drops a base item, "override" replaces it whole,
/// new items go after the base items). Every result is a new value; the inputs are not changed.
/// A member whose kinds clash keeps the base value and logs the clash.
class LayoutOverrideMerge {
public:
    static platform::runtime::Value addObjectsTogether(const platform::runtime::Value& base,
                                                       const platform::runtime::Value& override);
    static platform::runtime::Value addItemArraysTogether(const platform::runtime::Value& baseItems,
                                                          const platform::runtime::Value& overrideItems);
};

} // namespace tindrel::data
