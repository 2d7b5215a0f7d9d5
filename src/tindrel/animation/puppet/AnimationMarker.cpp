/*
 * Parses marker texts into holds and named events. The word before the first colon decides the
 * type, and only a hold reads what follows it, so "contact:left" is the event "contact".
 */
#include "tindrel/animation/puppet/AnimationMarker.hpp"

#include <cmath>
#include <cstdlib>

namespace tindrel::animation::puppet {

namespace {

// A number read the lenient way of the content's marker texts: a fraction is cut toward zero,
// and text that is no number gives 0.
int wholeNumberOrZero(const std::string& text)
{
    if (text.empty())
        return 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "2.9" gives 2, but "3x" gives 0.
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return 0;
    // Converting a double outside the range of int is undefined, so both ends are clamped before
    // the cast.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(std::trunc(value));
}

} // namespace

std::optional<AnimationMarker> AnimationMarker::fromText(const std::string& text)
{
    const std::size_t colon = text.find(':');
    std::string word = text.substr(0, colon);
    // Only the first "@" goes, wherever it stands in the word, so "@hold:3" is a hold too.
    if (const std::size_t at = word.find('@'); at != std::string::npos)
        word.erase(at, 1);
    if (word.empty())
        return std::nullopt;
    AnimationMarker marker;
    if (word == "hold") {
        marker.type = MARKER_HOLD;
        if (colon == std::string::npos) {
            marker.length = -1;
        } else {
            const std::size_t next = text.find(':', colon + 1);
            // Stops at a second colon: "hold:3:x" holds 3 frames, and "hold:" holds 0, not until
            // released.
            marker.length = wholeNumberOrZero(text.substr(colon + 1, next == std::string::npos ? std::string::npos
                                                                                              : next - colon - 1));
        }
        return marker;
    }
    marker.type = MARKER_EVENT;
    marker.name = std::move(word);
    return marker;
}

} // namespace tindrel::animation::puppet
