/*
 * Turns the bytes of one loaded file into a static-data record, picking the parser by the text
 * after the name's last dot. A single byte reader carries the position through the parse, and the
 * finished record is entered in the store just before it is returned. A parser that throws
 * therefore leaves its own record out.
 */
#include "tindrel/animation/puppet/PuppetFileReader.hpp"

#include "tindrel/animation/puppet/PuppetData.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace tindrel::animation::puppet {

std::shared_ptr<data::StaticData> PuppetFileReader::read(const std::string& name, std::span<const std::uint8_t> bytes,
                                                         data::StaticDataManager& store,
                                                         std::optional<std::string> key)
{
    PuppetByteReader reader(name, bytes);
    // Without a dot the substring starts at the name's end and is empty. The comparisons below are
    // exact, so "a.b.pup" is read as a puppet but "a.PUP" reaches the throw.
    const std::string extension = name.substr(name.find_last_of('.') == std::string::npos ? name.size()
                                                                                         : name.find_last_of('.') + 1);
    if (extension == "anm") {
        auto animationSet = AnimationSet::read(reader);
        store.addParsedStaticData(data::StaticDataClass::of<AnimationSet>(), animationSet);
        return animationSet;
    }
    if (extension == "cmp") {
        auto componentMap = AnimationComponentMap::read(reader);
        store.addParsedStaticData(data::StaticDataClass::of<AnimationComponentMap>(), componentMap);
        return componentMap;
    }
    if (extension == "pup") {
        auto puppet = PuppetData::read(reader, store, std::move(key));
        store.addParsedStaticData(data::StaticDataClass::of<PuppetData>(), puppet);
        return puppet;
    }
    throw PuppetFileError("Not a puppet file: " + name);
}

} // namespace tindrel::animation::puppet
