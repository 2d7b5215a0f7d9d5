/*
 * Packs a class name, arguments and properties into a descriptor map and reads them back; a
 * classType that is no text or args that are no list read as absent instead of failing.
 */
#include "tindrel/core/ObjectDescriptor.hpp"

namespace tindrel::core {

using platform::runtime::Value;

ObjectDescriptor ObjectDescriptor::make(const std::string& classType, Value args, Value properties)
{
    Value d = Value::map({{"classType", classType}});
    // Null parts leave their key out, so a bare class name gives a map with one member.
    if (!args.isNull())
        d.set("args", std::move(args));
    if (!properties.isNull())
        d.set("properties", std::move(properties));
    return ObjectDescriptor(std::move(d));
}

std::optional<std::string> ObjectDescriptor::classType() const
{
    const Value v = _descriptor.get("classType");
    if (!v.isString())
        return std::nullopt;
    return v.asString();
}

Value ObjectDescriptor::args() const
{
    const Value v = _descriptor.get("args");
    return v.isList() ? v : Value();
}

Value ObjectDescriptor::properties() const
{
    return _descriptor.get("properties");
}

} // namespace tindrel::core
