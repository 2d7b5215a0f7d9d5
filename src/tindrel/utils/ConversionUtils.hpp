#pragma once
#include <vector>

#include "platform/runtime/Value.hpp"

namespace tindrel::utils {

/// Turns collections into plain lists.
class ConversionUtils {
public:
    /// A new list of the collection's values in iteration order: a list's items, a map's member
    /// values (not its keys); null, an empty collection or a plain value give an empty list.
    static platform::runtime::Value toArray(const platform::runtime::Value& collection);

    template <class Range>
    static platform::runtime::Value toArray(const Range& range)
    {
        platform::runtime::ValueList out;
        for (const auto& item : range)
            out.emplace_back(item);
        return platform::runtime::Value::fromList(std::move(out));
    }
};

} // namespace tindrel::utils
