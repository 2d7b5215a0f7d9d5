// The game's particle configs as the build generates them: every config that
// "data/preloadedParticles.json" lists reads, emits, and names a texture the build drew.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/display/NullTexture.hpp"
#include "tindrel/animation/particle/ParticleConfig.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/utils/Debugger.hpp"

using tindrel::animation::particle::ParticleConfig;
using tindrel::animation::particle::ParticleSystem;

TEST(GameParticlesTest, EveryPreloadedConfigReadsEmitsAndNamesAGeneratedTexture)
{
    // The directory is a compile-time macro, and the paths in the list are taken relative to it,
    // as is the texture name inside each config.
    const std::filesystem::path content = RIVETFALL_BUILT_CONTENT_DIR;
    std::ifstream list(content / "data/preloadedParticles.json");
    ASSERT_TRUE(list) << "run the build first: the content generators write " << content;
    const auto paths = nlohmann::json::parse(list).at("particles");
    ASSERT_GE(paths.size(), 3u);
    // Swallows the log lines, such as the capacity notice an emitter writes when its texture is
    // set up.
    tindrel::utils::Debugger::setSink([](const std::string&) {});
    for (const auto& entry : paths) {
        const std::string path = entry.get<std::string>();
        SCOPED_TRACE(path);
        std::ifstream file(content / path);
        ASSERT_TRUE(file);
        std::stringstream text;
        text << file.rdbuf();
        // The lenient read: a missing maxParticles comes back as 0 instead of throwing, which the
        // check on maxNumParticles below catches.
        const auto config = ParticleConfig::parse(text.str());
        EXPECT_TRUE(std::filesystem::exists(content / config->textureName)) << config->textureName;
        EXPECT_GT(config->maxNumParticles, 0);
        auto system = std::make_shared<ParticleSystem>(*config, std::make_shared<platform::display::NullTexture>(32, 32));
        // Times are in seconds here: five steps of 0.05 make 0.25 s, just past the 0.2 s of
        // emission, so some particles must still be alive then.
        system->start(0.2);
        for (int i = 0; i < 5; ++i)
            system->advanceTime(0.05);
        EXPECT_GT(system->numParticles(), 0);
    }
    tindrel::utils::Debugger::setSink(nullptr);
}
