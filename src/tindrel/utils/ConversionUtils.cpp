/*
 * Copies a list's items or a map's values into a new list, one level deep: nested collections stay
 * single items.
 */
#include "tindrel/utils/ConversionUtils.hpp"

namespace tindrel::utils {

using platform::runtime::Value;
using platform::runtime::ValueList;

Value ConversionUtils::toArray(const Value& collection)
{
    ValueList out;
    if (collection.isList()) {
        out = collection.asList();
    } else if (collection.isMap()) {
        for (const auto& [key, value] : collection.asMap())
            out.push_back(value);
    }
    return Value::fromList(std::move(out));
}

} // namespace tindrel::utils
