#pragma once
#include <memory>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Rectangle.hpp"

namespace tindrel::ui {

/// What sprites need to know of the screen they are shown on: the screen rectangle (at the
/// origin, the stage's current size), which alignment against the screen and culling measure
/// against, and whether a container is one of the screen layers (whose children align against
/// the screen). The screen manager implements it and installs itself. Until one is installed,
/// the screen is the stage the sprite is on (empty when it is on none) and nothing is a layer.
class IScreenSpace {
  public:
    virtual ~IScreenSpace() = default;

    virtual platform::display::Rectangle bounds() const = 0;
    virtual bool isScreenLayer(const platform::display::DisplayObject* object) const = 0;

    static IScreenSpace* current() { return s_current.get(); }
    static void install(std::shared_ptr<IScreenSpace> screenSpace) { s_current = std::move(screenSpace); }

    /// The installed screen's bounds, or those of the stage `object` is on.
    static platform::display::Rectangle boundsFor(const platform::display::DisplayObject& object);

  private:
    static inline std::shared_ptr<IScreenSpace> s_current;
};

} // namespace tindrel::ui
