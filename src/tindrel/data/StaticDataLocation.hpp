#pragma once
#include <string>
#include <vector>

#include "tindrel/data/StaticDataAttributes.hpp"
#include "tindrel/data/parser/IStaticDataParser.hpp"

namespace tindrel::data {

/// One data file to load: its asset path relative to the application's content, the parser
/// class for its text (none only for files in the runtime's binary object format) and the
/// record kinds to build from it, applied in list order.
struct StaticDataLocation {
    std::string location;
    parser::StaticDataParserClass parser;
    std::vector<StaticDataAttributes> staticDataAttributes;
};

} // namespace tindrel::data
