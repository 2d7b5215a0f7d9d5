#include "platform/runtime/Object.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace platform::runtime {

std::string demangle(const char* mangled)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

std::string shortName(const std::string& qualified)
{
    // Template arguments may hold "::" themselves; look only at the part before the first '<'.
    const auto angle = qualified.find('<');
    const auto head = qualified.substr(0, angle);
    const auto pos = head.rfind("::");
    return pos == std::string::npos ? qualified : qualified.substr(pos + 2);
}

std::string Object::qualifiedClassName() const
{
    return demangle(typeid(*this).name());
}

std::string Object::className() const
{
    return shortName(qualifiedClassName());
}

} // namespace platform::runtime
