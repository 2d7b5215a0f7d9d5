#pragma once
#include <memory>
#include <vector>

#include "tindrel/data/transforms/IDataCondition.hpp"
#include "tindrel/data/transforms/IDataTransform.hpp"

namespace tindrel::data::transforms {

/// A rule that rewrites data objects: when all its conditions hold, its transforms are applied
/// in order. It shares its conditions and transforms with whoever made them.
class DataTransformer {
public:
    explicit DataTransformer(std::vector<std::shared_ptr<IDataCondition>> conditions = {},
                             std::vector<std::shared_ptr<IDataTransform>> transforms = {});

    /// Whether the transforms were applied.
    bool performTransform(const platform::runtime::Value& data);

private:
    std::vector<std::shared_ptr<IDataCondition>> _conditions;
    std::vector<std::shared_ptr<IDataTransform>> _transforms;
};

} // namespace tindrel::data::transforms
