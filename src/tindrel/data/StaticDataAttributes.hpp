#pragma once
#include <string>

#include "tindrel/data/StaticDataClass.hpp"

namespace tindrel::data {

/// One record kind to build from a data file: the member of the file's root whose members
/// become records ("" for the root itself) and the record class they become.
struct StaticDataAttributes {
    std::string key;
    StaticDataClass type;
};

} // namespace tindrel::data
