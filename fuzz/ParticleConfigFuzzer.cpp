// libFuzzer target for the particle config reader: the ".pex" XML text, then an emitter set up
// from what it read, started and advanced a few frames. Every input must give a running emitter
// or an engine error, and no frame may hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/NullTexture.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/animation/particle/ParticleConfig.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/utils/Debugger.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tindrel::animation::particle;
    tindrel::utils::Debugger::enabled = false;
    try {
        const auto config = ParticleConfig::parse(std::string(reinterpret_cast<const char*>(data), size));
        auto system = std::make_shared<ParticleSystem>(*config, std::make_shared<platform::display::NullTexture>(16, 16));
        system->start(0.5);
        system->populate(16);
        for (int i = 0; i < 4; ++i)
            system->advanceTime(0.1);
    } catch (const platform::runtime::Error&) {
    }
    return 0;
}
