#pragma once
// What the three puppet fuzz targets do with an input: read it as a puppet file of one kind into
// the static-data store, then play whatever it holds on a puppet for a few updates (lookups of
// every track, loops, markers and holds). Every input must give records or an engine error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/runtime/Error.hpp"
#include "tindrel/animation/puppet/Puppet.hpp"
#include "tindrel/animation/puppet/PuppetData.hpp"
#include "tindrel/animation/puppet/PuppetFileReader.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Debugger.hpp"

inline void fuzzPuppetFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    using namespace tindrel::animation::puppet;
    tindrel::utils::Debugger::enabled = false;
    tindrel::data::StaticDataManager& store = tindrel::data::StaticDataManager::instance();
    try {
        const auto record = PuppetFileReader::read(name, std::span<const std::uint8_t>(data, size), store);
        std::shared_ptr<PuppetData> puppetData = std::dynamic_pointer_cast<PuppetData>(record);
        if (const auto set = std::dynamic_pointer_cast<AnimationSet>(record))
            puppetData = PuppetData::fromData("fuzz", set, nullptr);
        if (const auto map = std::dynamic_pointer_cast<AnimationComponentMap>(record))
            puppetData = PuppetData::fromData("fuzz", nullptr, map);
        if (puppetData) {
            auto puppet = std::make_shared<Puppet>(puppetData);
            // A set of an unknown version holds up to 65535 empty animations: a few say as much.
            const auto& animations = puppetData->animations();
            for (std::size_t i = 0; i < animations.size() && i < 8; ++i) {
                puppet->play(animations[i]->name);
                for (int tick = 0; tick < 4; ++tick)
                    puppet->onUpdateAfterChildren(250);
            }
            puppet->dispose();
        }
    } catch (const platform::runtime::Error&) {
    }
    tindrel::data::StaticDataManager::dispose();
}
