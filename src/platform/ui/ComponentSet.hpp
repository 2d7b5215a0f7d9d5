#pragma once

namespace platform::ui {

/// Settings shared by every component of the UI component set.
class ComponentSet {
public:
    /// The scale at which components lay out their slices (the display framework's content scale).
    static double globalScaleFactor() { return s_globalScaleFactor; }
    static void setGlobalScaleFactor(double factor) { s_globalScaleFactor = factor; }

private:
    static inline double s_globalScaleFactor = 1.0;
};

} // namespace platform::ui
