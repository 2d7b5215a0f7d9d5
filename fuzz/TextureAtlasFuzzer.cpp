// libFuzzer target for the texture-atlas reader: the XML description of regions on a stand-in
// page, then every region it names. Every input must give an atlas or an engine error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/NullTexture.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "platform/runtime/Error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace platform::display;
    try {
        TextureAtlas atlas(std::make_shared<NullTexture>(256, 256), std::string(reinterpret_cast<const char*>(data), size));
        for (const auto& name : atlas.getNames())
            if (const auto texture = atlas.getTexture(name))
                static_cast<void>(texture->width() + texture->height());
        static_cast<void>(atlas.getTextures());
    } catch (const platform::runtime::Error&) {
    }
    return 0;
}
