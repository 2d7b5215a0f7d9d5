#pragma once
#include <string>

#include "platform/display/Event.hpp"

namespace tindrel::extensions::nativeutils {

/// A native dialog closed; param is its id.
class NativeUtilsEvents : public platform::display::Event {
  public:
    static inline const std::string DIALOG_CLOSED = "DIALOG_CLOSED";

    NativeUtilsEvents(const std::string& type, std::string param) : Event(type), param(std::move(param)) {}

    std::string param;
};

} // namespace tindrel::extensions::nativeutils
