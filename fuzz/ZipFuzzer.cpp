// libFuzzer target for archives opened from fetched bytes: every input must give files whose
// names stay inside the archive's folder, or a data error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/Error.hpp"
#include "tindrel/core/ZipAsset.hpp"
#include "tindrel/utils/Debugger.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tindrel::utils::Debugger::enabled = false;
    try {
        const tindrel::core::ZipAsset archive(std::string(reinterpret_cast<const char*>(data), size), "sounds/");
        for (const auto& file : archive.files()) {
            if (!tindrel::core::ZipAsset::isSafeEntryName(file.name))
                __builtin_trap();
            if (archive.getContentAsByteArray("sounds/" + file.name).size() > tindrel::core::ZipAsset::MAX_UNPACKED_BYTES)
                __builtin_trap();
        }
    } catch (const platform::runtime::DataError&) {
    }
    return 0;
}
