/*
 * Builds objects from a class name, constructor arguments and properties, using a table of
 * registered class types that starts out with the engine's own. Both creation paths meet in
 * createFromName, which looks up the type, constructs the object and then runs one setter per
 * property; a name, argument count or property it cannot handle ends in an Error. Lookups go
 * through a small cache of recent finds, which registration empties. A separate table, shared by
 * the whole program, maps names to factories for object constructors themselves.
 */
#include "tindrel/core/ObjectConstructor.hpp"

#include <map>

#include "platform/runtime/Error.hpp"
#include "tindrel/core/EngineClassTypes.hpp"

namespace tindrel::core {

using platform::runtime::Error;
using platform::runtime::Object;
using platform::runtime::Value;
using platform::runtime::ValueList;

namespace {

std::map<std::string, ObjectConstructor::ObjectConstructorClass>& constructorClasses()
{
    // Built on first use, so a registration made during another source file's static
    // initialisation still finds the table ready.
    static std::map<std::string, ObjectConstructor::ObjectConstructorClass> classes{
        {"ObjectConstructor", [] { return std::make_shared<ObjectConstructor>(); }},
    };
    return classes;
}

} // namespace

ObjectConstructor::ObjectConstructor()
{
    for (const auto& type : EngineClassTypes::all())
        registerClassType(type);
}

void ObjectConstructor::registerClassType(ClassType type)
{
    registerClassType(std::make_shared<const ClassType>(std::move(type)));
}

void ObjectConstructor::registerClassType(std::shared_ptr<const ClassType> type)
{
    // Read before the type is moved into the map below.
    const std::string key = type->key();
    // The cached pointers own nothing, and replacing a type may destroy the one they point to, so
    // every registration empties the cache.
    _lastFound = {};
    const auto [it, inserted] = _supportedClasses.insert_or_assign(key, std::move(type));
    // Registering a key again swaps the type but keeps its first place in the order.
    if (inserted)
        _registrationOrder.push_back(key);
}

bool ObjectConstructor::isRegistered(std::string_view classType) const
{
    return findClassType(classType) != nullptr;
}

const ClassType* ObjectConstructor::findClassType(std::string_view classType) const
{
    // The type test passes over slots that have not been filled yet.
    for (const auto& [name, type] : _lastFound)
        if (type && name == classType)
            return type;
    // Data writes the dotted form; only the "::" form needs a normalised copy to look up.
    const auto it = classType.find("::") == std::string_view::npos
                        ? _supportedClasses.find(classType)
                        : _supportedClasses.find(ClassType::normalizeName(std::string(classType)));
    if (it == _supportedClasses.end())
        return nullptr;
    // The newest find goes in front and the older slot is dropped: after A, B and C are looked up
    // in turn, the slots hold C and B. Names are kept as the caller wrote them, so a repeated "::"
    // spelling hits without being normalised again. Failed lookups are not cached.
    _lastFound[1] = std::move(_lastFound[0]);
    _lastFound[0] = {std::string(classType), it->second.get()};
    return it->second.get();
}

std::shared_ptr<Object> ObjectConstructor::create(const ObjectDescriptor& descriptor) const
{
    const Value* classType = descriptor.value().find("classType");
    if (!classType || !classType->isString())
        throw Error("Unable to create object: the descriptor has no classType.");
    return createFromName(classType->asString(), descriptor.args(), descriptor.properties());
}

std::shared_ptr<Object> ObjectConstructor::createFromName(const std::string& classType, const Value& args,
                                                          const Value& properties) const
{
    const ClassType* found = findClassType(classType);
    if (!found)
        throw Error("Unable to create object with classType [" + ClassType::normalizeName(classType) +
                    "]. Please make sure its been added to the object constructor.");
    const ClassType& type = *found;
    // The registered key is the normalised name.
    const std::string& name = type.key();

    // A copy of the list: the constructor may hold on to the data it is given, and must not
    // see the caller's list change later.
    const ValueList arguments = args.isList() ? args.asList() : ValueList{};
    // Arguments that are not a list count as none and pass this check.
    if (arguments.size() > MAX_ARGUMENTS)
        throw Error("Unhandled number of arguments passed to constructor of object with classType [" + name + "].");

    std::shared_ptr<Object> object = type.construct(arguments);
    if (properties.isNull())
        return object;
    if (!properties.isMap())
        throw Error("Properties of object with classType [" + name + "] must be an object, not " +
                    properties.dump() + ".");
    // A snapshot: a setter may be handed the properties object itself.
    const std::vector<platform::runtime::ValueMap::Entry> members(properties.asMap().begin(),
                                                                 properties.asMap().end());
    // Setters run one at a time on the finished object, so an unknown property throws after the
    // earlier setters have run, and the caller never receives the object.
    for (const auto& [property, value] : members) {
        const ClassType::Setter* setter = type.findProperty(property);
        if (!setter)
            throw Error("Unknown properties [" + property + "] on object with classType [" + name + "].");
        (*setter)(*object, value);
    }
    return object;
}

void ObjectConstructor::addObjectConstructorClass(const std::string& name, ObjectConstructorClass factory)
{
    // A name already in the table is overwritten, the built-in ObjectConstructor entry included.
    constructorClasses()[name] = std::move(factory);
}

std::shared_ptr<ObjectConstructor> ObjectConstructor::createNamed(const std::string& name)
{
    const auto& classes = constructorClasses();
    const auto it = classes.find(name);
    if (it == classes.end())
        throw Error("Unknown object constructor class [" + name + "].");
    return it->second();
}

} // namespace tindrel::core
