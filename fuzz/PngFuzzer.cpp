// libFuzzer target for PNG decoding: every input must give an image within the size limit or
// a data error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/PngCodec.hpp"
#include "platform/runtime/Error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using platform::display::PngCodec;
    try {
        const auto image = PngCodec::decode(std::vector<std::uint8_t>(data, data + size));
        if (image.width() > static_cast<int>(PngCodec::MAX_SIDE) || image.height() > static_cast<int>(PngCodec::MAX_SIDE))
            __builtin_trap();
    } catch (const platform::runtime::DataError&) {
    }
    return 0;
}
