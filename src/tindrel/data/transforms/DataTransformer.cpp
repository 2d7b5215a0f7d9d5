/*
 * Checks the conditions as a gate in front of an ordered list of changes to one data object.
 */
#include "tindrel/data/transforms/DataTransformer.hpp"

namespace tindrel::data::transforms {

DataTransformer::DataTransformer(std::vector<std::shared_ptr<IDataCondition>> conditions,
                                 std::vector<std::shared_ptr<IDataTransform>> transforms)
    : _conditions(std::move(conditions)), _transforms(std::move(transforms))
{
}

bool DataTransformer::performTransform(const platform::runtime::Value& data)
{
    // All conditions are tested before any transform runs, so a refusal leaves the data untouched
    // by the transforms. With no conditions the transforms always apply.
    for (const auto& condition : _conditions)
        if (!condition->isSatisfied(data))
            return false;
    for (const auto& transform : _transforms)
        transform->performTransform(data);
    return true;
}

} // namespace tindrel::data::transforms
