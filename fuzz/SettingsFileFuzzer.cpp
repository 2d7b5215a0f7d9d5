// libFuzzer target for the settings file: parsing, the checks of its members and writing them
// into the engine settings. Every input must be applied or refused with a data error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/SettingsFile.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/utils/Debugger.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tindrel::utils::Debugger::enabled = false;
    try {
        const auto settings = app::SettingsFile::fromValue(
            platform::runtime::Value::parse(std::string_view(reinterpret_cast<const char*>(data), size)), "fuzz");
        platform::runtime::NativeStage stage(1280, 800);
        tindrel::TindrelProperties properties(true, &stage);
        settings.applyTo(properties);
    } catch (const platform::runtime::DataError&) {
    }
    return 0;
}
