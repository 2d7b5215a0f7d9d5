#pragma once
#include <string>
#include <vector>

#include "tindrel/data/transforms/IDataTransform.hpp"

namespace tindrel::data::transforms {

/// Moves a value from one place in a nested object to another. A path names members one inside
/// the other, separated by "::". Nothing changes when the old member or the new path's
/// container is missing (a member whose value is null is no container), or when the new place
/// lies at or inside the old one.
class KeyTransform : public IDataTransform {
public:
    static inline const std::string PATH_SEPARATOR = "::";

    KeyTransform(std::string oldKeyPath, std::string newKeyPath);
    void performTransform(const platform::runtime::Value& data) override;

private:
    std::vector<std::string> _oldPath;
    std::vector<std::string> _newPath;
};

} // namespace tindrel::data::transforms
