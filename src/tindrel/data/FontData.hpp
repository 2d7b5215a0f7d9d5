#pragma once
#include <string>

#include "tindrel/data/StaticData.hpp"

namespace tindrel::data {

/// A record of the font file: font name to the font's size ranges and character mappings.
/// For now it only carries the parsed data; the text field reads its mappings from it.
class FontData : public StaticData {
public:
    using StaticData::StaticData;
};

} // namespace tindrel::data
