/*
 * Builds robot puppets from the game's content and data files and sets them at a chosen frame of
 * an animation, without running the game. The constructor loads the atlases and robot records and
 * installs the texture lookup and game loop that the engine reaches through static calls; the
 * destructor takes them out again. In between, robot joins a type's animation set, component map
 * and base equipment into a puppet, and pose places it and steps its animation. Puppets should
 * therefore be made and posed while this object lives.
 */
#include "BuiltRobots.hpp"

#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>

#include "platform/display/GLTexture.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/animation/puppet/AnimationComponentMap.hpp"
#include "tindrel/animation/puppet/AnimationSet.hpp"
#include "tindrel/animation/puppet/PuppetFileReader.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/IAssetLookup.hpp"

namespace robotsheet {

using platform::runtime::Value;
using namespace tindrel::animation::puppet;

namespace {

std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are; puppet files would be damaged by any newline
    // translation.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

/// The atlases' sprites by "<atlas>.atf:<sprite>".
class AtlasLookup : public tindrel::ui::IAssetLookup {
  public:
    std::shared_ptr<platform::display::Texture> getTexture(const std::string& name) override
    {
        const auto found = textures.find(name);
        return found == textures.end() ? nullptr : found->second;
    }
    bool hasTexture(const std::string& name) const override { return textures.count(name) != 0; }
    std::vector<std::shared_ptr<platform::display::Texture>> getTextures(const std::string& prefix) override
    {
        // The map is sorted, so names with the same prefix stand together: the walk starts at the
        // first possible one, ends at the first that differs, and returns the textures in name
        // order.
        std::vector<std::shared_ptr<platform::display::Texture>> out;
        for (auto it = textures.lower_bound(prefix); it != textures.end() && it->first.starts_with(prefix); ++it)
            out.push_back(it->second);
        return out;
    }
    std::shared_ptr<platform::runtime::Object> getParticleSystem(const std::string&) override { return nullptr; }

    std::map<std::string, std::shared_ptr<platform::display::Texture>> textures;
};

BuiltRobots::BuiltRobots(const std::string& contentDir, const std::string& dataDir,
                         platform::display::GLContext& context)
    : _content(contentDir), _lookup(std::make_shared<AtlasLookup>())
{
    using namespace platform::display;
    for (const auto& stem : ATLASES) {
        TextureAtlas atlas(GLTexture::fromBitmap(context, PngCodec::readFile(_content + "/" + stem + ".png")),
                           readFile(_content + "/" + stem + ".xml"));
        // A sprite "arm" of an atlas "bots" is kept as "bots.atf:arm", though its pixels were read
        // from bots.png.
        for (const auto& sprite : atlas.getNames())
            _lookup->textures[stem + ".atf:" + sprite] = atlas.getTexture(sprite);
    }
    // The lookup and the loop are installed for the whole process, so only one of these objects
    // should exist at a time. The loop is a member, so the object must also stay at its address.
    tindrel::ui::IAssetLookup::install(_lookup);
    tindrel::Engine::setGameLoop(&_loop);
    _robots = Value::parse(readFile(dataDir + "/robots.json")).get("robots");
    _equipment = Value::parse(readFile(dataDir + "/botEquipment.json"));
    // A record without an animation file cannot be built by robot, so it is left out of the list
    // of types.
    for (const auto& [name, record] : _robots.asMap())
        if (record.has("baseAnimationFile"))
            _types.push_back(name);
}

BuiltRobots::~BuiltRobots()
{
    // The engine holds a plain pointer to the loop, which must be cleared before the member itself
    // is destroyed.
    tindrel::Engine::setGameLoop(nullptr);
    tindrel::ui::IAssetLookup::install(nullptr);
    tindrel::data::StaticDataManager::dispose();
}

std::shared_ptr<platform::display::Texture> BuiltRobots::texture(const std::string& name) const
{
    return _lookup->getTexture(name);
}

std::shared_ptr<tindrel::data::StaticData> BuiltRobots::readPuppetFile(const std::string& path)
{
    const std::string bytes = readFile(_content + "/" + path);
    // The span only points into the local bytes, which stay alive until the reader returns.
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return PuppetFileReader::read(path, view, tindrel::data::StaticDataManager::instance());
}

std::shared_ptr<Puppet> BuiltRobots::robot(const std::string& type)
{
    const Value record = _robots.get(type);
    auto set = std::dynamic_pointer_cast<AnimationSet>(readPuppetFile(record.get("baseAnimationFile").asString()));
    const auto& [mapFile, mapKey] = *record.get("componentMaps").at(0).asMap().begin();
    auto typeMap = std::dynamic_pointer_cast<AnimationComponentMap>(readPuppetFile(mapFile));
    // A cast gives null when the file held another kind of record, so a wrong file stops here with
    // the robot's type in the message.
    if (!set || !typeMap)
        throw std::runtime_error("the puppet files of " + type + " do not read");
    // Equipment is merged into a copy, so one robot's items do not alter the map that was read.
    auto map = typeMap->copy();
    const auto equipmentMap =
        std::dynamic_pointer_cast<AnimationComponentMap>(readPuppetFile("puppets/robots/equipment.cmp"));
    // The base items change the look as the robot view's equipment maps do.
    for (const auto& [point, item] : record.get("baseEquipmentKeys").asMap()) {
        for (const Value& entry : _equipment.get(item.asString()).get("attachmentPoints").asList()) {
            // An item may list several attachment points; only entries for the point it is worn
            // on, and which name a component map, change the look.
            if (!equipmentMap || entry.get("point").asString() != point || !entry.has("componentMapKey"))
                continue;
            std::map<std::string, std::string> names;
            for (const auto& [key, name] : entry.get("componentMapComponents").asMap())
                names[key] = name.asString();
            map->merge(*equipmentMap, &names);
        }
    }
    // The atlases are already in the lookup, so the puppet's map is left with no files to require.
    map->requiredFiles().clear();
    auto puppet = std::make_shared<Puppet>(PuppetData::fromData(type, set, map), nullptr, FPS);
    // A puppet is ready after two ticks of the game loop.
    _loop.tick();
    _loop.tick();
    return puppet;
}

std::shared_ptr<Puppet> BuiltRobots::pose(const std::string& type, const std::string& animation, int frame, double x,
                                          double y, double scale, bool enemy)
{
    auto puppet = robot(type);
    // A negative horizontal scale mirrors the robot, so an enemy faces the other way at the same
    // size.
    puppet->setScaleX(enemy ? -scale : scale);
    puppet->setScaleY(scale);
    puppet->setX(x);
    puppet->setY(y);
    puppet->play(animation);
    // An update of no elapsed time comes first, then one step of a frame's length per frame: frame
    // 3 takes three steps of 1000.0 / FPS, and frame 0 none. Calling the update directly makes the
    // pose depend on the frame number and not on real time.
    puppet->onUpdateAfterChildren(0);
    for (int i = 0; i < frame; ++i)
        puppet->onUpdateAfterChildren(1000.0 / FPS);
    return puppet;
}

} // namespace robotsheet
