#pragma once
#include <string>

namespace tindrel::ui::widget {

/// A bar that shows a fraction from 0 to 1, growing in a direction: "right" (from the left
/// edge, also for no direction), "left", "down" or "up".
class IProgressBar {
  public:
    virtual ~IProgressBar() = default;
    virtual double progress() const = 0;
    /// Clamped to 0..1; not-a-number counts as 0.
    virtual void setProgress(double value) = 0;
    /// Lower case, or "" for none.
    virtual const std::string& progressDirection() const = 0;
    /// Any letter case; anything but the four directions is stored as none.
    virtual void setProgressDirection(const std::string& value) = 0;

    static constexpr const char* RIGHT = "right";
    static constexpr const char* LEFT = "left";
    static constexpr const char* UP = "up";
    static constexpr const char* DOWN = "down";

    /// The value clamped to 0..1, with not-a-number taken as 0.
    static double clampProgress(double value);
    /// The direction in lower case when it is one of the four, else "".
    static std::string normalizeDirection(const std::string& value);
};

} // namespace tindrel::ui::widget
