#include "tindrel/core/action/ScopeReader.hpp"

#include <charconv>

#include "platform/runtime/Error.hpp"

namespace tindrel::core::action {

using platform::runtime::Error;
using platform::runtime::Value;

Value ScopeReader::readMember(const Value& value, const std::string& name)
{
    if (value.isMap())
        return value.get(name);
    if (value.isList()) {
        std::size_t index = 0;
        const auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
        if (ec != std::errc() || p != name.data() + name.size())
            return {};
        return value.at(index);
    }
    if (value.isObject()) {
        if (const auto* readable = dynamic_cast<const IScopeReadable*>(value.asObjectRef().get()))
            if (auto member = readable->getScopeMember(name))
                return *member;
        throw Error("Cannot read property [" + name + "] of object of classType [" +
                    value.asObjectRef()->qualifiedClassName() + "].");
    }
    throw Error("Cannot read property [" + name + "] of " + (value.isNull() ? "null" : value.toString()) + ".");
}

} // namespace tindrel::core::action
