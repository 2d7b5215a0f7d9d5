#pragma once
#include <memory>
#include <string>

namespace platform::runtime {

/// Common base of engine objects that dynamic values can refer to (display objects, actions,
/// conditions, sounds, ...). Objects are shared: created with std::make_shared and kept alive
/// by whoever holds a std::shared_ptr to them.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    /// The unqualified class name: the part of qualifiedClassName() after its last "::".
    std::string className() const;
    /// The qualified class name. By default the C++ name (namespaces joined with "::");
    /// classes that data names override it with their registry name (package path, "::", class).
    virtual std::string qualifiedClassName() const;

protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

/// The demangled name of a C++ type.
std::string demangle(const char* mangled);
/// The part of a qualified name after its last "::" (the whole name when there is none).
std::string shortName(const std::string& qualified);

} // namespace platform::runtime
