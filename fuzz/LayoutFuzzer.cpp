// libFuzzer target for the layout builder: a layout file read into layout records, then every
// layout in it built headless on stand-in textures and disposed. Every input must build or end
// in an engine error; a crash, a hang or a runaway build is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HeadlessLayout.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/utils/Debugger.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytesIn, std::size_t size)
{
    namespace data = tindrel::data;
    tindrel::utils::Debugger::enabled = false;
    auto bytes = platform::runtime::ByteArray(std::vector<std::uint8_t>(bytesIn, bytesIn + size));
    // One environment for the whole run: making a display framework per input would cost more
    // than most builds. The stores the builds fill are emptied after each input.
    static const tools::HeadlessLayout headless(1280, 800, 32, 16);
    {
        std::vector<std::string> names;
        try {
            names = data::StaticDataManager::instance().addStaticData(
                bytes, data::parser::StaticDataJSONParser::parserClass(),
                {{"", data::StaticDataClass::of<data::LayoutData>()}});
        } catch (const platform::runtime::Error&) {
        }
        for (const auto& name : names) {
            try {
                const auto root = tindrel::core::LayoutManager::instance().createLayout(name);
                if (const auto sprite = std::dynamic_pointer_cast<tindrel::ui::SpriteBase>(root))
                    sprite->dispose();
            } catch (const platform::runtime::Error&) {
            }
        }
    }
    tindrel::core::LayoutManager::instance().dispose();
    data::StaticDataManager::dispose();
    return 0;
}
