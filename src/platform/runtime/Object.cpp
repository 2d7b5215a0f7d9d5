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
    // The part after the last "::" that stands outside template arguments and parameter lists
    // (a class local to a function demangles as "f(args)::Local").
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < qualified.size(); ++i) {
        const char c = qualified[i];
        if (c == '<' || c == '(')
            ++depth;
        else if ((c == '>' || c == ')') && depth > 0)
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':')
            start = i + 2;
    }
    return qualified.substr(start);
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
