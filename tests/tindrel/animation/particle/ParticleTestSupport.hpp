/*
 * Supplies the config text, fake assets and global hooks that let a ParticleSystem run in a test
 * without files or a real loader. A test builds a config with pex(), registers it through
 * ParticleEnvironment::addEffect, and the emitter then finds config and texture by name. If a name
 * is not registered, the emitter's request is kept in FakeParticleAssets until the test adds the
 * asset and calls the stored completion. The lookup, the requester and the log sink are
 * process-wide, so only one ParticleEnvironment should exist at a time, and it must outlive the
 * emitters that use it.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/NullTexture.hpp"
#include "tindrel/animation/particle/ParticleConfig.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace particletest {

/// A ".pex" config of a small gravity-mode burst: 50 particles of half a second, emitted upward
/// at 100 px/s, growing from 16 to 32 px and fading from orange to transparent red, blended
/// additively. `replace` swaps an element line (matched by its element name) for another.
inline std::string pex(const std::vector<std::pair<std::string, std::string>>& replace = {})
{
    // The variances are all zero, so unless a test swaps one in, the particles do not depend on
    // random draws. The list is also complete enough to pass parseChecked, so a new element that
    // the strict read demands needs a default here.
    std::vector<std::pair<std::string, std::string>> lines = {
        {"texture", R"(<texture name="particles/spark.png"/>)"},
        {"sourcePositionVariance", R"(<sourcePositionVariance x="0" y="0"/>)"},
        {"speed", R"(<speed value="100"/>)"},
        {"speedVariance", R"(<speedVariance value="0"/>)"},
        {"particleLifeSpan", R"(<particleLifeSpan value="0.5"/>)"},
        {"particleLifespanVariance", R"(<particleLifespanVariance value="0"/>)"},
        {"angle", R"(<angle value="270"/>)"},
        {"angleVariance", R"(<angleVariance value="0"/>)"},
        {"gravity", R"(<gravity x="0" y="0"/>)"},
        {"radialAcceleration", R"(<radialAcceleration value="0"/>)"},
        {"tangentialAcceleration", R"(<tangentialAcceleration value="0"/>)"},
        {"radialAccelVariance", R"(<radialAccelVariance value="0"/>)"},
        {"tangentialAccelVariance", R"(<tangentialAccelVariance value="0"/>)"},
        {"startColor", R"(<startColor red="1" green="0.5" blue="0" alpha="1"/>)"},
        {"startColorVariance", R"(<startColorVariance red="0" green="0" blue="0" alpha="0"/>)"},
        {"finishColor", R"(<finishColor red="1" green="0" blue="0" alpha="0"/>)"},
        {"finishColorVariance", R"(<finishColorVariance red="0" green="0" blue="0" alpha="0"/>)"},
        {"maxParticles", R"(<maxParticles value="50"/>)"},
        {"startParticleSize", R"(<startParticleSize value="16"/>)"},
        {"startParticleSizeVariance", R"(<startParticleSizeVariance value="0"/>)"},
        {"finishParticleSize", R"(<finishParticleSize value="32"/>)"},
        {"FinishParticleSizeVariance", R"(<FinishParticleSizeVariance value="0"/>)"},
        {"duration", R"(<duration value="-1"/>)"},
        {"emitterType", R"(<emitterType value="0"/>)"},
        {"maxRadius", R"(<maxRadius value="0"/>)"},
        {"maxRadiusVariance", R"(<maxRadiusVariance value="0"/>)"},
        {"minRadius", R"(<minRadius value="0"/>)"},
        {"rotatePerSecond", R"(<rotatePerSecond value="0"/>)"},
        {"rotatePerSecondVariance", R"(<rotatePerSecondVariance value="0"/>)"},
        {"blendFuncSource", R"(<blendFuncSource value="1"/>)"},
        {"blendFuncDestination", R"(<blendFuncDestination value="1"/>)"},
        {"rotationStart", R"(<rotationStart value="0"/>)"},
        {"rotationStartVariance", R"(<rotationStartVariance value="0"/>)"},
        {"rotationEnd", R"(<rotationEnd value="0"/>)"},
        {"rotationEndVariance", R"(<rotationEndVariance value="0"/>)"},
    };
    // Names must match exactly, including case. A name that is not in the list changes nothing and
    // raises no error, and of two replacements for one name the later wins. The new line is taken
    // as it stands, so it may leave attributes out, as "<texture/>" does.
    for (const auto& [name, line] : replace)
        for (auto& entry : lines)
            if (entry.first == name)
                entry.second = line;
    std::string text = "<?xml version=\"1.0\"?>\n<particleEmitterConfig>\n";
    for (const auto& entry : lines)
        text += "  " + entry.second + "\n";
    return text + "</particleEmitterConfig>\n";
}

/// Configs and textures by name, and load requests kept until the test completes them.
class FakeParticleAssets : public tindrel::ui::IAssetLookup {
public:
    // Gives null for an unknown name, which is how an emitter learns that it has to request the
    // asset.
    std::shared_ptr<platform::display::Texture> getTexture(const std::string& name) override
    {
        const auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second;
    }
    bool hasTexture(const std::string& name) const override { return textures.contains(name); }
    std::vector<std::shared_ptr<platform::display::Texture>> getTextures(const std::string&) override { return {}; }
    // Returns the parsed config, not an emitter, and null if it is not registered.
    std::shared_ptr<platform::runtime::Object> getParticleSystem(const std::string& name) override
    {
        const auto it = configs.find(name);
        return it == configs.end() ? nullptr : it->second;
    }

    std::map<std::string, std::shared_ptr<platform::display::Texture>> textures;
    std::map<std::string, std::shared_ptr<tindrel::animation::particle::ParticleConfig>> configs;
    // Each entry pairs the requested name with its completion. Nothing here calls or removes one,
    // so a test can complete a request late or more than once.
    std::vector<std::pair<std::string, std::function<void()>>> requests;
};

/// Installs the fake assets and a requester, captures log lines; all undone afterwards.
class ParticleEnvironment {
public:
    // The assets member is initialised before this body runs, so it can be installed right away.
    ParticleEnvironment()
    {
        using tindrel::animation::particle::ParticleSystem;
        tindrel::ui::IAssetLookup::install(assets);
        // Captures a plain pointer, so the global requester does not keep the assets alive; the
        // destructor has to clear it before they go.
        ParticleSystem::setAssetRequester([assets = assets.get()](const std::string& name, std::function<void()> done) {
            assets->requests.emplace_back(name, std::move(done));
        });
        // Holds `this`, so the sink must not outlast the environment.
        tindrel::utils::Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~ParticleEnvironment()
    {
        // Clears the hooks before the members they point to are destroyed, and leaves no fake
        // behind for the next test.
        tindrel::utils::Debugger::setSink(nullptr);
        tindrel::animation::particle::ParticleSystem::setAssetRequester(nullptr);
        tindrel::ui::IAssetLookup::install(nullptr);
    }
    // A copy would share the global hooks, and destroying it would uninstall them while the first
    // environment is still in use.
    ParticleEnvironment(const ParticleEnvironment&) = delete;
    ParticleEnvironment& operator=(const ParticleEnvironment&) = delete;

    /// Adds the config under `name` and a texture of `side` pixels under the name it gives.
    void addEffect(const std::string& name, const std::string& text, double side = 64)
    {
        // The config is parsed first because the texture's key comes from it. Effects that name
        // the same texture share one entry, so a later call with another `side` replaces the
        // earlier texture.
        auto config = tindrel::animation::particle::ParticleConfig::parse(text);
        assets->textures[config->textureName] = std::make_shared<platform::display::NullTexture>(side, side);
        assets->configs[name] = std::move(config);
    }

    std::shared_ptr<FakeParticleAssets> assets = std::make_shared<FakeParticleAssets>();
    // Log lines in the order written. They pile up for the life of the environment, so a test that
    // compares the whole list sees the lines from construction too.
    std::vector<std::string> lines;
};

} // namespace particletest
