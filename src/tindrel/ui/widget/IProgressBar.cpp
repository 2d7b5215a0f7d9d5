#include "tindrel/ui/widget/IProgressBar.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tindrel::ui::widget {

double IProgressBar::clampProgress(double value)
{
    // A fraction that is not a number would pass the clamp and poison every size made of it.
    if (std::isnan(value))
        return 0;
    return std::max(0.0, std::min(value, 1.0));
}

std::string IProgressBar::normalizeDirection(const std::string& value)
{
    std::string lower;
    std::ranges::transform(value, std::back_inserter(lower),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* direction : {RIGHT, LEFT, UP, DOWN})
        if (lower == direction)
            return lower;
    return "";
}

} // namespace tindrel::ui::widget
