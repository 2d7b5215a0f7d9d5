#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tindrel/data/StaticData.hpp"

namespace tindrel::data {
class StaticDataManager;
}

namespace tindrel::animation::puppet {

/// The one entry point for loaded puppet files: reads a whole ".anm", ".cmp" or ".pup" file
/// (chosen by the name's extension) and enters its records in the given store, each under the
/// key the file names (a puppet file's own record under `key`, else its first item's key).
/// Returns the file's record: the AnimationSet, AnimationComponentMap or PuppetData. A bad
/// file throws PuppetFileError naming the file and the offset; records entered before the
/// fault stay in the store.
class PuppetFileReader {
public:
    static std::shared_ptr<data::StaticData> read(const std::string& name, std::span<const std::uint8_t> bytes,
                                                  data::StaticDataManager& store,
                                                  std::optional<std::string> key = std::nullopt);
};

} // namespace tindrel::animation::puppet
