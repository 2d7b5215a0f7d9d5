/*
 * Cuts a path text into its steps.
 */
#include "tindrel/ui/layout/TargetPath.hpp"

namespace tindrel::ui::layout {

std::vector<std::string> TargetPath::steps() const
{
    std::vector<std::string> steps;
    std::string::size_type start = 0;
    for (;;) {
        const auto dot = _text.find(SEPARATOR, start);
        if (dot == std::string::npos) {
            // What follows the last separator is a step even when empty: "a." gives "a" and "".
            steps.push_back(_text.substr(start));
            return steps;
        }
        steps.push_back(_text.substr(start, dot - start));
        start = dot + SEPARATOR.size();
    }
}

} // namespace tindrel::ui::layout
