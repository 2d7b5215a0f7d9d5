/*
 * Moves a member by splitting both paths once, at construction, then finding the two containers
 * anew for each data object. Every check comes before the first write, so a move that can't be
 * done changes nothing.
 */
#include "tindrel/data/transforms/KeyTransform.hpp"

#include <algorithm>
#include <optional>

namespace tindrel::data::transforms {

using platform::runtime::Value;

namespace {

std::vector<std::string> split(const std::string& path, const std::string& separator)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at = path.find(separator); at != std::string::npos; at = path.find(separator, start)) {
        out.push_back(path.substr(start, at - start));
        start = at + separator.size();
    }
    // The tail is added even when empty, so a path has at least one part and back() is valid.
    out.push_back(path.substr(start));
    return out;
}

/// The object holding the path's last member, or none.
std::optional<Value> containerOf(const Value& data, const std::vector<std::string>& path)
{
    Value current = data;
    // Stops before the last part: "a::b::c" walks a and b, and "a" gives the data itself.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (!current.isMap())
            return std::nullopt;
        const Value next = current.get(path[i]);
        // A list passes here but is refused by the next step or by the caller.
        if (!next.isMap() && !next.isList())
            return std::nullopt;
        current = next;
    }
    return current;
}

} // namespace

KeyTransform::KeyTransform(std::string oldKeyPath, std::string newKeyPath)
    : _oldPath(split(oldKeyPath, PATH_SEPARATOR)), _newPath(split(newKeyPath, PATH_SEPARATOR))
{
}

// The size test keeps std::equal within the new path. Whole parts are compared, so "a::b" to
// "a::bc" is still a move.
void KeyTransform::performTransform(const Value& data)
{
    // Moving a member onto itself or into itself would lose it or make it contain itself.
    if (_newPath.size() >= _oldPath.size() && std::equal(_oldPath.begin(), _oldPath.end(), _newPath.begin()))
        return;
    const auto oldContainer = containerOf(data, _oldPath);
    if (!oldContainer || !oldContainer->isMap() || !oldContainer->has(_oldPath.back()))
        return;
    const Value value = oldContainer->get(_oldPath.back());
    const auto newContainer = containerOf(data, _newPath);
    if (!newContainer || !newContainer->isMap())
        return;
    // Overwrites a member already there. Moving "a::b" to "a" turns {a:{b:1}} into {a:1}.
    newContainer->set(_newPath.back(), value);
    oldContainer->asMap().erase(_oldPath.back());
}

} // namespace tindrel::data::transforms
