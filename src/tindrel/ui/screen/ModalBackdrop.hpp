#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Quad.hpp"
#include "platform/display/Rectangle.hpp"

namespace tindrel::ui::screen {

/// The full-screen quad a layer puts below its screens: it dims what lies under the layer and
/// catches touches aimed at lower layers (also when drawn with alpha 0). The default colour
/// and alpha come from the engine settings; the screen manager installs them at start-up.
class ModalBackdrop : public platform::display::Quad {
  public:
    static constexpr std::uint32_t DEFAULT_COLOR = 0x000000;
    static constexpr double DEFAULT_ALPHA = 0.5;

    /// Covers `area` in the default colour; alpha the default one, or 0 when not visible.
    explicit ModalBackdrop(const platform::display::Rectangle& area, bool visible = true);

    static std::uint32_t defaultColor() { return s_defaultColor; }
    static double defaultAlpha() { return s_defaultAlpha; }
    static void setDefaults(std::uint32_t color, double alpha)
    {
        s_defaultColor = color & 0xFFFFFF;
        s_defaultAlpha = alpha;
    }

  private:
    static inline std::uint32_t s_defaultColor = DEFAULT_COLOR;
    static inline double s_defaultAlpha = DEFAULT_ALPHA;
};

} // namespace tindrel::ui::screen
