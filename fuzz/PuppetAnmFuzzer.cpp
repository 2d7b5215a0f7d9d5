// libFuzzer target for the puppet ".anm" reader and the playback of what it reads.
#include "PuppetFuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzPuppetFile("fuzz.anm", data, size);
    return 0;
}
