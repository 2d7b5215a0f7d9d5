/*
 * Loads bundles of files and turns what arrives into registered textures, atlases, sounds,
 * particle configs, puppet records and static data. load() marks the entries that are already here
 * or being fetched by another loader and gives the bundle to an AssetLoader, whose completion
 * reaches onLoaderComplete(): it converts the entries, wakes waiting loaders and calls back. Atlas
 * and font XML may arrive before its image, so it waits in _unProcessedXML until the texture is
 * registered. initialize() has to come before load(). After a lost context, recorded textures can
 * be fetched again and refilled in place.
 */
#include "tindrel/core/AssetManager.hpp"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/Tindrel.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/animation/puppet/AnimationComponentMap.hpp"
#include "tindrel/animation/puppet/AnimationSet.hpp"
#include "tindrel/animation/puppet/IPuppetFileLoader.hpp"
#include "tindrel/animation/puppet/PuppetData.hpp"
#include "tindrel/animation/puppet/PuppetFileReader.hpp"
#include "tindrel/core/AssetCacheManagerMobile.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ZipAsset.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::core {

using platform::display::BitmapData;
using platform::display::EventListener;
using platform::display::Framework;
using platform::runtime::BulkLoader;
using utils::Debugger;

namespace {

// Returns the pointer by reference, so that sharedInstance() can fill it and dispose() can empty
// it.
std::shared_ptr<AssetManager>& singleton()
{
    // Never destroyed at exit: the textures and sounds it holds would be released after the GL
    // context and the sound output they belong to are gone. dispose() ends a manager.
    static auto* manager = new std::shared_ptr<AssetManager>();
    return *manager;
}

/// Puppets ask for the files their maps name through this; it is the manager's own loading.
class PuppetFileLoader final : public animation::puppet::IPuppetFileLoader {
public:
    // Holds the manager weakly: once it is gone, isLoaded() answers false and the other calls do
    // nothing, so a load asked for then does not call back.
    explicit PuppetFileLoader(std::weak_ptr<AssetManager> manager) : _manager(std::move(manager)) {}

    bool isLoaded(const std::string& path) override
    {
        const auto manager = _manager.lock();
        return manager && manager->isAssetLoaded(path);
    }
    void load(const std::vector<std::string>& paths, const void* owner, std::function<void()> onLoaded) override
    {
        if (const auto manager = _manager.lock()) {
            AssetBundle bundle;
            for (const std::string& path : paths)
                bundle.push(path);
            manager->load(owner, std::move(bundle), std::move(onLoaded));
        }
    }
    void unRegisterLoad(const void* owner) override
    {
        if (const auto manager = _manager.lock())
            manager->unRegisterLoad(owner);
    }

private:
    std::weak_ptr<AssetManager> _manager;
};

/// The engine's own reader of the three puppet formats: the records go into the store once,
/// and the manager's registry remembers them for unloading.
void readPuppetFile(AssetManager& manager, const Asset& asset, const std::string& bytes)
{
    namespace puppet = animation::puppet;
    // A view of the same memory, not a copy, so bytes has to stay unchanged until the read is
    // done.
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const auto record = puppet::PuppetFileReader::read(asset.name(), view, data::StaticDataManager::instance());
    // Taken from the asset's name rather than its path. Whatever is neither anm nor cmp is filed
    // as puppet data.
    const std::string extension = Asset::extensionOf(asset.name());
    if (extension == "anm")
        manager.addAnimationSet(asset.name(), record, data::StaticDataClass::of<puppet::AnimationSet>());
    else if (extension == "cmp")
        manager.addComponentMap(asset.name(), record, data::StaticDataClass::of<puppet::AnimationComponentMap>());
    else
        manager.addPuppetData(asset.name(), record, data::StaticDataClass::of<puppet::PuppetData>());
}

std::map<std::string, AssetManager::FileReader>& fileReaders()
{
    // Shared by the whole process and made at first use; dispose() leaves the installed readers in
    // it.
    static std::map<std::string, AssetManager::FileReader> readers;
    return readers;
}

std::string replaceFirst(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced: changing .atf to .png turns "a.atf.atf" into "a.png.atf".
    if (const auto at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 could give.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

std::unique_ptr<AssetCacheManager> makeCacheManager()
{
    const TindrelProperties* properties = Engine::properties();
    const platform::runtime::Application* application = platform::runtime::Application::current();
    // The mobile manager keeps its catalog in the storage folder, which only a running
    // application has; without one the catalog lives for the run.
    if (properties && properties->assetCacheInStorage && application && !application->storageDirectory().empty())
        return std::make_unique<AssetCacheManagerMobile>(application->storageDirectory());
    return std::make_unique<AssetCacheManager>();
}

} // namespace

// The cache manager is chosen from the engine settings of this moment; a setting changed
// afterwards does not alter the choice.
AssetManager::AssetManager(Token) : _cacheManager(makeCacheManager())
{
    // How the bulk loader fetches the kinds it does not know by extension.
    BulkLoader::registerFileType("fnt", BulkLoader::TYPE_XML);
    BulkLoader::registerFileType("pex", BulkLoader::TYPE_XML);
    BulkLoader::registerFileType("atf", BulkLoader::TYPE_BINARY);
    BulkLoader::registerFileType("zip", BulkLoader::TYPE_BINARY);
    BulkLoader::registerFileType("pup", BulkLoader::TYPE_BINARY);
    BulkLoader::registerFileType("cmp", BulkLoader::TYPE_BINARY);
    BulkLoader::registerFileType("anm", BulkLoader::TYPE_BINARY);
}

AssetManager::~AssetManager() = default;

AssetManager& AssetManager::instance()
{
    return *sharedInstance();
}

// Makes a manager on first demand, and a new one after dispose() has emptied the pointer.
// hasInstance() asks without making one.
std::shared_ptr<AssetManager> AssetManager::sharedInstance()
{
    auto& manager = singleton();
    if (!manager)
        manager = std::make_shared<AssetManager>(Token{});
    return manager;
}

bool AssetManager::hasInstance()
{
    return singleton() != nullptr;
}

// An empty reader removes the entry. convert() asks this table only for cmp, anm and pup; when it
// finds no reader there, the file is skipped with a warning and does not enter the loaded list.
void AssetManager::setFileReader(const std::string& extension, FileReader reader)
{
    if (reader)
        fileReaders()[extension] = std::move(reader);
    else
        fileReaders().erase(extension);
}

bool AssetManager::hasFileReader(const std::string& extension)
{
    return fileReaders().contains(extension);
}

void AssetManager::initialize(bool createMipmaps)
{
    const TindrelProperties* properties = Engine::properties();
    // A positive scale factor from the settings wins, then that of the current framework, then 1.
    // makeTexture() divides by this value, so it must not be zero.
    if (properties && properties->scaleFactor() > 0)
        scaleFactor = properties->scaleFactor();
    else if (const Framework* framework = Framework::current())
        scaleFactor = framework->contentScaleFactor();
    else
        scaleFactor = 1;
    generateMipmaps = createMipmaps;
    _initialized = true;
    // With handleLostContext on, the manager does not listen for new contexts. _listening keeps a
    // second initialize() from adding the listener again and tells dispose() whether there is one
    // to remove.
    if (!(properties && properties->handleLostContext) && !_listening) {
        events::GlobalEventBus::addEventListener(Framework::CONTEXT_CREATED,
                                                 EventListener::member(this, &AssetManager::onContextCreated));
        _listening = true;
    }
    const auto self = sharedInstance();
    // Only the shared manager puts itself into the engine's global hooks; on another instance this
    // leaves them as they are.
    if (self.get() == this) {
        ui::IAssetLookup::install(self);
        LayoutManager::setAssetLoader(self);
        if (AudioManager::hasInstance())
            AudioManager::instance().setSoundLookup(self);
        for (const char* extension : {"anm", "cmp", "pup"})
            setFileReader(extension, &readPuppetFile);
        animation::puppet::IPuppetFileLoader::install(std::make_shared<PuppetFileLoader>(self));
        // An emitter made before its config or texture is here asks for that one asset.
        const std::weak_ptr<AssetManager> weak = self;
        // The requester holds the manager weakly, so it does not keep it alive. A request made
        // after the manager's end, or while it is not initialized, is dropped without calling
        // onLoaded.
        animation::particle::ParticleSystem::setAssetRequester(
            [weak](const std::string& name, std::function<void()> onLoaded) {
                if (const auto manager = weak.lock(); manager && manager->isInitialized())
                    manager->load(manager.get(), AssetBundle(name), std::move(onLoaded));
            });
    }
}

void AssetManager::dispose()
{
    if (_listening)
        events::GlobalEventBus::removeEventListener(Framework::CONTEXT_CREATED,
                                                    EventListener::member(this, &AssetManager::onContextCreated));
    _listening = false;
    // The loaders go first, so that no completion reaches onLoaderComplete() while the registries
    // are being emptied.
    for (const auto& loader : _assetLoaders)
        loader->dispose();
    _assetLoaders.clear();
    // Covers the stand-alone textures. Those bound to an atlas have left this map and are dealt
    // with through their atlas below.
    for (const auto& [name, texture] : _textures)
        texture->dispose();
    for (const auto& [name, atlas] : _atlases)
        atlas->dispose();
    _textures.clear();
    _atlases.clear();
    _sounds.clear();
    _particles.clear();
    _componentMaps.clear();
    _animationSets.clear();
    _puppetData.clear();
    _restorableAssetPaths.clear();
    _restorableTextures.clear();
    _boundImages.clear();
    _bitmapFontFaces.clear();
    _unProcessedXML.clear();
    _loadedAssets.clear();
    _loadedStaticData.clear();
    _initialized = false;
    // Withdrawn only if it is this manager; another lookup installed in the meantime stays.
    if (ui::IAssetLookup::current() == this)
        ui::IAssetLookup::install(nullptr);
    animation::particle::ParticleSystem::setAssetRequester({});
    animation::puppet::IPuppetFileLoader::install(nullptr);
    if (AudioManager::hasInstance())
        AudioManager::instance().setSoundLookup(nullptr);
    LayoutManager::setAssetLoader(nullptr);
    // Last: this may be the singleton's only owner.
    auto ended = std::move(singleton());
}

std::string AssetManager::getCleanedAssetPath(const std::string& path)
{
    const TindrelProperties* properties = Engine::properties();
    if (!properties)
        return path;
    // With disableATFTextures on, "ui/hero.atf" becomes "ui/hero.png". After that the first
    // platform placeholder gives way to assetPlatformPath, or to nothing when that is unset.
    // Without engine properties the path comes back unchanged.
    std::string cleaned = path;
    if (properties->disableATFTextures)
        cleaned = replaceFirst(std::move(cleaned), ".atf", ".png");
    return replaceFirst(std::move(cleaned), "<platform>", getAssetPlatform());
}

std::string AssetManager::getAssetPlatform()
{
    const TindrelProperties* properties = Engine::properties();
    return properties ? properties->assetPlatformPath.value_or("") : "";
}

std::optional<std::pair<std::string, std::string>> AssetManager::getAtlasPartsFromName(const std::string& name)
{
    const auto scheme = name.find("://");
    const auto colon = name.rfind(':');
    if (colon == std::string::npos || colon == scheme || colon + 1 == name.size())
        return std::nullopt;
    return std::make_pair(name.substr(0, colon), name.substr(colon + 1));
}

std::string AssetManager::getPath(const std::string& name)
{
    // The slash is kept, so that a file name can be appended directly: "ui/main.xml" gives "ui/",
    // and "main.xml" gives an empty string.
    const auto slash = name.find_last_of("/\\");
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// Textures

std::shared_ptr<AssetManager::Texture> AssetManager::findTexture(const std::string& cleaned) const
{
    if (const auto parts = getAtlasPartsFromName(cleaned)) {
        // A name with an atlas part is looked up in that atlas alone; when it is missing there,
        // neither the stand-alone textures nor the other atlases are tried.
        const auto atlas = _atlases.find(parts->first);
        return atlas == _atlases.end() ? nullptr : atlas->second->getTexture(parts->second);
    }
    if (const auto it = _textures.find(cleaned); it != _textures.end())
        return it->second;
    return getTextureFromUnknownAtlas(cleaned);
}

std::shared_ptr<AssetManager::Texture> AssetManager::getTexture(const std::string& name)
{
    const std::string cleaned = getCleanedAssetPath(name);
    auto texture = findTexture(cleaned);
    // A miss is logged as an error and returns null. hasTexture() makes the same search without
    // logging.
    if (!texture)
        Debugger::logError(this, "Error: Failed getting texture: " + cleaned);
    return texture;
}

bool AssetManager::hasTexture(const std::string& name) const
{
    return findTexture(getCleanedAssetPath(name)) != nullptr;
}

std::shared_ptr<AssetManager::Texture> AssetManager::getTextureFromUnknownAtlas(const std::string& name) const
{
    // The first atlas in the map's order that knows the sprite wins. A sprite name used by several
    // atlases therefore needs the form with the atlas name in front to be unambiguous.
    for (const auto& [atlasName, atlas] : _atlases)
        if (auto texture = atlas->getTexture(name))
            return texture;
    return nullptr;
}

std::vector<std::shared_ptr<AssetManager::Texture>> AssetManager::getTextures(const std::string& prefix)
{
    std::vector<std::shared_ptr<Texture>> result;
    getTextures(prefix, result);
    return result;
}

// Appends to result and leaves what it already holds, so several prefixes can be gathered in one
// vector.
std::vector<std::shared_ptr<AssetManager::Texture>>&
AssetManager::getTextures(const std::string& prefix, std::vector<std::shared_ptr<Texture>>& result)
{
    for (const std::string& name : getTextureNames(prefix))
        result.push_back(getTexture(name));
    return result;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const
{
    std::vector<std::string> names;
    // A colon makes it an atlas prefix: "ui.png:btn" asks the atlas registered as ui.png for its
    // names with "btn", and a sprite btn_ok comes back as "ui.png:btn_ok", a name getTexture() can
    // resolve.
    const auto colon = prefix.find(':');
    if (colon != std::string::npos) {
        // An atlas prefix: only a registered atlas lists its sprites (an unknown atlas part
        // would give names that none resolves).
        const std::string atlasName = getCleanedAssetPath(prefix.substr(0, colon));
        const auto next = prefix.find(':', colon + 1);
        // The sprite part ends at a second colon, if there is one: for "ui.png:btn:x" the colons
        // are at 6 and 10, so three characters are taken, "btn".
        const std::string spritePrefix = prefix.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
        if (const auto atlas = _atlases.find(atlasName); atlas != _atlases.end())
            for (const std::string& sprite : atlas->second->getNames(spritePrefix))
                names.push_back(atlasName + ":" + sprite);
    } else {
        const std::string cleaned = getCleanedAssetPath(prefix);
        // The map is ordered by name, so all names with the prefix lie together from lower_bound
        // on, and the walk can stop at the first that differs. An empty prefix lists every
        // stand-alone texture.
        for (auto it = _textures.lower_bound(cleaned); it != _textures.end() && it->first.starts_with(cleaned); ++it)
            names.push_back(it->first);
    }
    // Sorted without regard to case, so numbered frames keep their sequence whatever their
    // spelling. The sort is stable: names that differ only in case stay in the order they came in.
    std::ranges::stable_sort(names, [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    return names;
}

// The name is stored as given, whereas getTexture() cleans the one it looks up, so callers have to
// pass a name that is already cleaned.
void AssetManager::addTexture(const std::string& name, std::shared_ptr<Texture> texture)
{
    Debugger::log(this, "Adding texture " + quoted(name));
    if (const auto it = _textures.find(name); it != _textures.end()) {
        Debugger::logWarning(this, "Duplicate texture path: " + name +
                                       ". You probably queued (and loaded) the same texture twice.");
        // The first texture under a name wins and the newcomer is disposed, unless it is the very
        // object already registered: disposing that would ruin the texture in use.
        if (texture && texture != it->second)
            texture->dispose();
        return;
    }
    _textures.emplace(name, std::move(texture));
}

void AssetManager::removeTexture(const std::string& name, bool dispose)
{
    Debugger::log(this, "Removing texture: " + name + ", dispose: " + (dispose ? "true" : "false"));
    const auto it = _textures.find(name);
    if (it == _textures.end())
        return;
    // Without dispose, the texture lives on with whoever holds it and its restore records stay, so
    // a reload can still refill it. processXmlItem() hands images over to atlases and fonts this
    // way.
    if (dispose) {
        it->second->dispose();
        _restorableAssetPaths.erase(name);
        _restorableTextures.erase(name);
    }
    _textures.erase(it);
}

// processXmlItem() passes the cleaned path of the image as the name, so sprites are addressed
// through the image file and not through the XML file that describes them.
void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas)
{
    Debugger::log(this, "Adding texture atlas " + quoted(name));
    if (const auto it = _atlases.find(name); it != _atlases.end()) {
        Debugger::logWarning(this, "Duplicate texture atlas name: " + name +
                                       ". You probably queued (and loaded) the same atlas twice.");
        // The new atlas owns its texture, unless it shares the registered atlas's.
        if (atlas && atlas != it->second && atlas->texture() != it->second->texture())
            atlas->dispose();
        return;
    }
    _atlases.emplace(name, std::move(atlas));
}

std::shared_ptr<AssetManager::TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const
{
    const auto it = _atlases.find(getCleanedAssetPath(name));
    return it == _atlases.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::restorableTextureNames() const
{
    std::vector<std::string> names;
    // A name counts only when both its source and its texture are recorded, the same condition
    // under which convertTexture() refills instead of making a new texture.
    for (const auto& [name, data] : _restorableAssetPaths)
        if (_restorableTextures.contains(name))
            names.push_back(name);
    return names;
}

// Sounds, particle configs and puppet records

void AssetManager::addSound(const std::string& name, std::shared_ptr<sound::Sound> sound)
{
    Debugger::log(this, "Adding sound " + quoted(name));
    // The first sound under a name wins. The newcomer is just let go, with no dispose call as for
    // a duplicate texture.
    if (_sounds.contains(name)) {
        Debugger::logWarning(this,
                             "Duplicate sound: " + name + ". You probably queued (and loaded) the same sound twice.");
        return;
    }
    _sounds.emplace(name, std::move(sound));
}

void AssetManager::removeSound(const std::string& name)
{
    _sounds.erase(name);
}

std::shared_ptr<sound::Sound> AssetManager::getSound(const std::string& name)
{
    // The name is looked up as given, without cleaning, and a miss returns null without logging.
    const auto it = _sounds.find(name);
    return it == _sounds.end() ? nullptr : it->second;
}

void AssetManager::addParticleSystem(const std::string& name, std::shared_ptr<XmlContent> config)
{
    Debugger::log(this, "Adding particle system " + quoted(name));
    if (_particles.contains(name)) {
        Debugger::logWarning(this, "Duplicate particle system: " + name +
                                       ". You probably queued (and loaded) the same particle system twice.");
        return;
    }
    _particles.emplace(name, std::move(config));
}

std::shared_ptr<platform::runtime::Object> AssetManager::getParticleSystem(const std::string& name)
{
    // As for sounds, an exact lookup that returns null quietly; a caller that wants the config
    // fetched has to ask load() for it.
    const auto it = _particles.find(name);
    return it == _particles.end() ? nullptr : it->second;
}

void AssetManager::putRecord(std::map<std::string, PuppetRecord>& registry, const std::string& name,
                             std::shared_ptr<data::StaticData> record, const data::StaticDataClass& type)
{
    // Unlike textures and sounds, a newer record replaces the older one. The old record has to
    // leave the store first, or both would stay there while the registry remembers only the new
    // one.
    dropRecord(registry, name);
    // A reader may have filed the record in the store already.
    auto& store = data::StaticDataManager::instance();
    // Compared by pointer: a separate record with equal content is still added.
    const auto* bucket = store.getAll(type);
    if (!bucket || std::ranges::find(*bucket, record) == bucket->end())
        store.addParsedStaticData(type, record);
    registry.insert_or_assign(name, PuppetRecord{std::move(record), type});
}

void AssetManager::dropRecord(std::map<std::string, PuppetRecord>& registry, const std::string& name)
{
    const auto it = registry.find(name);
    if (it == registry.end())
        return;
    // The type was kept beside the record because the store needs both to remove it. It has to be
    // read before the registry entry is erased.
    data::StaticDataManager::instance().removeStaticData(it->second.type, it->second.record);
    registry.erase(it);
}

void AssetManager::addAnimationSet(const std::string& name, std::shared_ptr<data::StaticData> set,
                                   const data::StaticDataClass& type)
{
    putRecord(_animationSets, name, std::move(set), type);
}

void AssetManager::addComponentMap(const std::string& name, std::shared_ptr<data::StaticData> map,
                                   const data::StaticDataClass& type)
{
    putRecord(_componentMaps, name, std::move(map), type);
}

// Leaves the loaded list alone. Until forgetLoaded() runs, which unloadAssets() sees to, load()
// takes the file as present and does not fetch it again.
void AssetManager::removeComponentMap(const std::string& name)
{
    dropRecord(_componentMaps, name);
}

void AssetManager::addPuppetData(const std::string& name, std::shared_ptr<data::StaticData> puppet,
                                 const data::StaticDataClass& type)
{
    Debugger::log(this, "Adding puppet data " + quoted(name));
    putRecord(_puppetData, name, std::move(puppet), type);
}

void AssetManager::removePuppetData(const std::string& name)
{
    dropRecord(_puppetData, name);
}

// The loaded list and unloading

bool AssetManager::isAssetLoaded(const std::string& name) const
{
    // An exact comparison with the recorded asset names; nothing is cleaned here.
    return std::ranges::find(_loadedAssets, name) != _loadedAssets.end();
}

void AssetManager::recordLoaded(const std::string& name)
{
    // Keeps each name in the list once, even when a file is converted again.
    if (!isAssetLoaded(name))
        _loadedAssets.push_back(name);
}

void AssetManager::forgetLoaded(const std::string& name)
{
    std::erase(_loadedAssets, name);
}

void AssetManager::unloadAssets(const std::vector<std::string>& names, bool dispose)
{
    // Names that are not in the loaded list are passed over, so unloading something twice does no
    // harm.
    for (const std::string& name : names) {
        if (!isAssetLoaded(name))
            continue;
        // The branches follow those of convert(): a kind of file that gains a registry there needs
        // its removal here.
        const std::string extension = Asset::extensionOf(name);
        // The archive stays in the loaded list, so loading it again does nothing. What came out of
        // it was recorded under its own names and can be unloaded by those.
        if (extension == "zip") {
            Debugger::logWarning(this, "Unloading .zip files is not currently supported.");
            continue;
        }
        if (extension == "fnt" || extension == "xml") {
            // Removes only XML that still waits for its image. An atlas or font already built from
            // it stays registered.
            const auto queued = std::ranges::find_if(_unProcessedXML, [&](const auto& item) { return item.first->name() == name; });
            if (queued != _unProcessedXML.end())
                _unProcessedXML.erase(queued);
        } else if (extension == "pex") {
            _particles.erase(name);
        } else if (extension == "mp3") {
            removeSound(name);
        } else if (extension == "cmp") {
            removeComponentMap(name);
        } else if (extension == "anm") {
            dropRecord(_animationSets, name);
        } else if (extension == "pup") {
            removePuppetData(name);
        } else {
            // The page of an atlas or font has left _textures, so for it this removes nothing and
            // only the loaded record goes.
            removeTexture(name, dispose);
        }
        forgetLoaded(name);
    }
}

// Loading

void AssetManager::load(const std::vector<std::string>& paths, Completion onComplete)
{
    // The manager itself is the caller here, as it is for particle requests and for the reload
    // after a lost context. Calling unRegisterLoad() with the manager drops all of these together.
    load(this, AssetBundle(paths), std::move(onComplete));
}

void AssetManager::load(const void* caller, AssetBundle assets, Callback onLoaded, ProgressCallback onProgress,
                        ErrorCallback onError, int maxConnections)
{
    if (!_initialized)
        throw platform::runtime::Error(NOT_INITIALIZED);
    for (const auto& asset : assets) {
        // The cache is asked by the asset's path, not its name. A cached copy only changes where
        // the file is fetched from; an empty answer is ignored.
        if (const auto cached = _cacheManager->getAssetPathByName(asset->path()); cached && !cached->empty())
            asset->setPath(*cached);
        const auto* location = asset->staticDataLocation();
        // Three cases count as loaded at once: the name is in the loaded list, there is no path to
        // fetch from, or it is static data whose location was read before under whatever name.
        if (isAssetLoaded(asset->name()) || asset->path().empty() ||
            (location && _loadedStaticData.contains(location->location))) {
            asset->isLoaded = true;
            continue;
        }
        // doesOwnAsset() leaves out loaders that only await the file, so the entry is tied
        // directly to the one that fetches it and no chains of waiting arise.
        for (const auto& loader : _assetLoaders) {
            if (loader->doesOwnAsset(asset->name())) {
                asset->currentAssetLoader = loader.get();
                // A load started while the owner is being converted may find the file already
                // fetched, so the owner's flag is taken over.
                asset->isLoaded = loader->isAssetLoaded(asset->name());
                break;
            }
        }
    }
    // With nothing left to load, the callback runs before load() returns, so the caller's own
    // state has to be ready for it when making the call.
    if (!assets.hasAssetsToLoad()) {
        if (onLoaded)
            onLoaded();
        return;
    }
    auto loader = std::make_shared<AssetLoader>(caller, std::move(assets), std::move(onLoaded), std::move(onProgress),
                                                std::move(onError), maxConnections);
    loader->onComplete = [this](AssetLoader& completed) { onLoaderComplete(completed); };
    // Registered before start(), because start() can announce completion at once and
    // onLoaderComplete() looks the loader up in this list.
    _assetLoaders.push_back(loader);
    loader->start();
}

void AssetManager::onLoaderComplete(AssetLoader& completing)
{
    // A loader that is no longer listed was dropped or already handled, and its completion is
    // ignored.
    const auto found = std::ranges::find_if(_assetLoaders, [&](const auto& l) { return l.get() == &completing; });
    if (found == _assetLoaders.end())
        return;
    const std::shared_ptr<AssetLoader> loader = *found; // alive until the end of this handling
    // Cleared on the loader itself; announce() runs the handler through a copy, so this does not
    // destroy the function being executed.
    loader->onComplete = nullptr;
    // A copy that keeps the assets alive, since conversions may run code that drops this load and
    // so clears its bundle.
    const std::vector<std::shared_ptr<Asset>> entries(loader->assetsToLoad().begin(), loader->assetsToLoad().end());
    std::vector<std::string> unreadable;
    // One budget for the whole load: several archives in a bundle, and archives inside archives,
    // draw on the same limit.
    ZipAsset::UnpackBudget budget(unpackLimitMiB);
    // Awaited entries are converted by the loader that owns them. Static data goes by its
    // location, so two entries with one location are converted once; other files go by name.
    const auto toConvert = [&](const Asset& asset) {
        if (asset.isBeingLoadedElsewhere())
            return false;
        if (const auto* location = asset.staticDataLocation()) {
            if (asset.name().empty() || _loadedStaticData.contains(location->location))
                return false;
        } else if (isAssetLoaded(asset.name())) {
            return false;
        }
        // A file that never arrived has been reported already; there is nothing to convert.
        return !loader->hasFailed(asset.name());
    };
    std::vector<const Asset*> pending;
    for (const auto& asset : entries)
        if (toConvert(*asset))
            pending.push_back(asset.get());
    // A conversion that completes another load inside it comes back with the images it found.
    auto outerAhead = std::move(_decodedAhead);
    // The pictures and the container they came from belong together, since takeDecodedAhead()
    // checks the container before it gives a picture out. Both are put back after the conversions.
    const IAssetContainer* outerFrom = _decodedFrom;
    decodeImagesAhead(*loader, pending);
    // Asked again for each: an earlier entry's conversion may have loaded a later one.
    for (const Asset* asset : pending)
        if (toConvert(*asset) && !handleLoadedAsset(*loader, *asset, budget))
            unreadable.push_back(asset->name());
    _decodedAhead = std::move(outerAhead);
    _decodedFrom = outerFrom;
    // A file that arrived but could not be read is a failed item of the bundle, as one that
    // never arrived: the caller hears of it before the completion.
    if (!unreadable.empty())
        loader->reportFailures(unreadable);
    // Waiting loaders are told only now, when this loader's results are registered, and before
    // dispose() clears the bundle that doesOwnAsset() reads.
    updateLoaders(*loader);
    // The loader leaves before its callback runs, so that a load started by the callback
    // neither waits for it nor is affected by its disposal.
    AssetLoader::Callback callback = loader->releaseCallback();
    loader->dispose();
    std::erase(_assetLoaders, loader);
    if (callback)
        callback();
}

namespace {

/// The extensions convert takes as something other than an image.
bool isImageEntry(const Asset& asset)
{
    // Any extension not listed ends in the image branches of convert(), atf included. A new kind
    // handled there has to be listed here too, or its bytes would be sent to the image decoder
    // first.
    static const std::set<std::string> others = {"zip", "fnt", "xml", "pex", "mp3", "cmp", "anm", "pup"};
    return !asset.isStaticData() && !others.contains(asset.extension());
}

} // namespace

// Hands the images of a load to decodeAll() in one call and keeps the pictures by name, so that
// convert() only has to pick them up one after the other through takeDecodedAhead().
void AssetManager::decodeImagesAhead(const AssetLoader& loader, const std::vector<const Asset*>& entries)
{
    _decodedAhead.clear();
    _decodedFrom = nullptr;
    std::vector<std::string> names;
    std::vector<std::vector<std::uint8_t>> images;
    for (const Asset* asset : entries) {
        if (!isImageEntry(*asset) || _decodedAhead.contains(asset->name()))
            continue;
        const std::string bytes = loader.getContentAsByteArray(asset->name());
        // The empty entry also marks the name as seen, so a bundle that names a file twice has it
        // decoded once.
        _decodedAhead[asset->name()]; // no bytes: no picture, as the container would say
        if (bytes.empty())
            continue;
        names.push_back(asset->name());
        images.emplace_back(bytes.begin(), bytes.end());
    }
    // One image gains nothing from a thread of its own.
    if (images.size() < 2) {
        // Emptied again and with _decodedFrom still null, so convert() reads the single image from
        // the container itself.
        _decodedAhead.clear();
        return;
    }
    auto decoded = platform::display::PngCodec::decodeAll(images, imageDecodeThreads);
    // names and images were filled in step, so decoded[i] belongs to names[i]; files without bytes
    // are in neither and keep their empty picture.
    for (std::size_t i = 0; i < names.size(); ++i)
        _decodedAhead[names[i]] = std::move(decoded[i]);
    _decodedFrom = &loader;
}

void AssetManager::updateLoaders(AssetLoader& completed)
{
    const auto others = _assetLoaders; // a waiting loader completes, and leaves, inside this walk
    for (const auto& other : others) {
        // The copied list may still hold loaders that an earlier step of this walk completed and
        // disposed.
        if (other.get() == &completed || other->isDisposed())
            continue;
        // Set whether or not the file could be read: a waiting load waits until the owner is
        // through with the file, and the owner has already registered whatever came of it.
        for (const auto& asset : other->assetsToLoad())
            if (!asset->isLoaded && completed.doesOwnAsset(asset->name()))
                asset->isLoaded = true;
        // Can run the other loader's whole completion, its callback included, before it returns.
        other->onAlreadyLoadingAssetLoaded();
    }
}

void AssetManager::unRegisterLoad(const void* caller)
{
    // All loaders of the caller leave the list before any entry is handed on; otherwise an entry
    // could be given to another loader that is about to be dropped too.
    std::vector<std::shared_ptr<AssetLoader>> dropped;
    std::erase_if(_assetLoaders, [&](const auto& loader) {
        if (loader->caller() != caller)
            return false;
        dropped.push_back(loader);
        return true;
    });
    for (const auto& loader : dropped) {
        // Entries other loads await from a dropped loader would never arrive: the first other
        // loader that owns the file fetches it, or else the waiting load itself.
        for (const auto& waiting : std::vector(_assetLoaders)) {
            // The bundle is copied because takeOver() starts a queue, and completions set off by
            // that may change it during the walk.
            for (const auto& asset : std::vector(waiting->assetsToLoad().begin(), waiting->assetsToLoad().end())) {
                if (asset->currentAssetLoader != loader.get() || asset->isLoaded)
                    continue;
                // Null after the search means that no owner was found, and the waiting loader
                // fetches the file itself. It then owns the entry, so the next loader waiting for
                // the same file finds it in this search.
                asset->currentAssetLoader = nullptr;
                for (const auto& owner : _assetLoaders) {
                    if (owner != waiting && owner->doesOwnAsset(asset->name())) {
                        asset->currentAssetLoader = owner.get();
                        break;
                    }
                }
                if (!asset->currentAssetLoader)
                    waiting->takeOver(*asset);
            }
        }
        // Disposed last, after its awaited entries have found a new source. The callbacks of the
        // dropped load are not called.
        loader->dispose();
    }
}

// Conversion

bool AssetManager::handleLoadedAsset(const IAssetContainer& container, const Asset& asset,
                                     ZipAsset::UnpackBudget& budget)
{
    // Turns false only when a conversion throws, and onLoaderComplete() then reports the file. A
    // file that is skipped with a warning counts as converted.
    bool converted = true;
    try {
        if (asset.isStaticData()) {
            convertStaticData(container, asset, budget);
            return true;
        }
        convert(container, asset, budget);
    } catch (const std::exception& e) {
        // A file that cannot be read ends its own conversion, not the load.
        Debugger::logError(this, "Failed converting asset " + asset.name() + ": " + e.what());
        converted = false;
    }
    // Runs after each asset, even a failed one, because the texture just registered may be the one
    // a waiting atlas or font needs.
    if (!asset.isStaticData())
        processXml();
    return converted;
}

void AssetManager::convertStaticData(const IAssetContainer& container, const Asset& asset,
                                     ZipAsset::UnpackBudget& budget)
{
    // Relies on handleLoadedAsset() sending only static data here, so that there is a location to
    // dereference.
    const data::StaticDataLocation& location = *asset.staticDataLocation();
    const std::string bytes = container.getContentAsByteArray(asset.name());
    auto& store = data::StaticDataManager::instance();
    if (asset.extension() == "zip") {
        // Each file of the archive is added to the store on its own, under both names: "a.json" in
        // "data.zip" becomes "data.zip/a.json". One parser and one set of attributes serve them
        // all.
        const ZipAsset archive(bytes, "", budget);
        for (const ZipAsset::File& file : archive.files()) {
            auto content = platform::runtime::ByteArray::fromString(file.content);
            store.addStaticData(content, location.parser, location.staticDataAttributes,
                                asset.name() + "/" + file.name);
        }
    } else {
        auto content = platform::runtime::ByteArray::fromString(bytes);
        store.addStaticData(content, location.parser, location.staticDataAttributes, asset.name());
    }
    // Marked last, so a location whose parsing throws is not taken as read and can be loaded
    // again.
    _loadedStaticData.insert(location.location);
}

void AssetManager::convert(const IAssetContainer& container, const Asset& asset, ZipAsset::UnpackBudget& budget)
{
    const std::string& name = asset.name();
    const std::string& extension = asset.extension();
    if (extension == "zip") {
        // Entries get the folder of their archive: "hero.png" in "ui/pack.zip" is converted with
        // the path "ui/hero.png", as if it lay unpacked beside the archive.
        const std::string folder = getPath(name);
        const ZipAsset archive(container.getContentAsByteArray(name), folder, budget);
        decodeSoundsAhead(archive, folder);
        // The archive itself serves as the container of its entries, and the budget is passed on,
        // so an archive inside this one comes through here again.
        for (const ZipAsset::File& file : archive.files()) {
            const Asset entry(Asset::AssetData(folder + file.name));
            handleLoadedAsset(archive, entry, budget);
        }
        // The archive ends with this block, so its address must not stay behind for
        // takeSoundAhead() to compare. An inner archive empties these as well; the outer one's
        // remaining sounds are then decoded singly.
        _soundsAhead.clear();
        _soundsFrom = nullptr;
        recordLoaded(name);
    } else if (extension == "atf") {
        // No compressed texture format exists here: the data is read as an image.
        if (const auto ahead = takeDecodedAhead(container, name)) {
            convertTexture(asset, std::move(*ahead));
            return;
        }
        const std::string bytes = container.getContentAsByteArray(name);
        std::optional<BitmapData> bitmap;
        // Empty or undecodable data leaves bitmap without a value, which convertTexture() logs as
        // unsupported.
        if (!bytes.empty()) {
            try {
                bitmap = platform::display::PngCodec::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            } catch (const platform::runtime::DataError&) {
            }
        }
        convertTexture(asset, std::move(bitmap));
    } else if (extension == "fnt" || extension == "xml") {
        // Only queued here; processXml() builds the atlas or font once its image is registered.
        // The file counts as loaded already, so a second load does not queue it again.
        _unProcessedXML.emplace_back(std::make_shared<Asset>(asset), container.getContentAsXML(name));
        recordLoaded(name);
    } else if (extension == "pex") {
        addParticleSystem(name, container.getContentAsXML(name));
        recordLoaded(name);
    } else if (extension == "mp3") {
        auto sound = takeSoundAhead(container, name);
        if (!sound) {
            const std::string bytes = container.getContentAsByteArray(name);
            sound = sound::Sound::fromBytes(AudioManager::instance().sharedBackend(), bytes, name);
        }
        // A sound with a load error is still registered and counts as loaded; the log entry is
        // what tells of the failure.
        if (sound->loadError())
            Debugger::logWarning(this, "Could not decode sound " + name + ": " + *sound->loadError());
        addSound(name, std::move(sound));
        recordLoaded(name);
    } else if (extension == "cmp" || extension == "anm" || extension == "pup") {
        const auto reader = fileReaders().find(extension);
        if (reader == fileReaders().end()) {
            Debugger::logWarning(this, "Skipping unsupported asset: " + asset.path());
            return;
        }
        const auto read = reader->second; // a reader may install readers
        read(*this, asset, container.getContentAsByteArray(name));
        recordLoaded(name);
    } else if (auto ahead = takeDecodedAhead(container, name)) {
        convertTexture(asset, std::move(*ahead));
    } else {
        // Images inside an archive and a load's only image were not decoded ahead, so the
        // container decodes them here.
        convertTexture(asset, container.getContentAsBitmap(name));
    }
}

void AssetManager::decodeSoundsAhead(const ZipAsset& archive, const std::string& folder)
{
    // Cleared at once, so that sounds left from another archive cannot be taken for this one's,
    // even when the method returns early below.
    _soundsAhead.clear();
    _soundsFrom = nullptr;
    std::vector<std::string> names;
    std::vector<std::string> contents;
    for (const ZipAsset::File& file : archive.files()) {
        const Asset entry(Asset::AssetData(folder + file.name));
        // Repeated names enter once, since _soundsAhead holds one sound for each name.
        if (entry.isStaticData() || entry.extension() != "mp3" ||
            std::ranges::find(names, entry.name()) != names.end())
            continue;
        names.push_back(entry.name());
        contents.push_back(archive.getContentAsByteArray(entry.name()));
    }
    if (names.size() < 2)
        return;
    // Pointers into contents are taken only now that it no longer grows: a push_back could move
    // the strings and leave earlier pointers dangling.
    std::vector<std::pair<const std::string*, std::string>> files;
    for (std::size_t i = 0; i < names.size(); ++i)
        files.emplace_back(&contents[i], names[i]);
    // At least one thread is asked for; a negative imageDecodeThreads would otherwise become a
    // huge unsigned number.
    auto sounds = sound::Sound::fromBytesAll(AudioManager::instance().sharedBackend(), files,
                                             static_cast<unsigned>(std::max(1, imageDecodeThreads)));
    for (std::size_t i = 0; i < names.size(); ++i)
        _soundsAhead[names[i]] = std::move(sounds[i]);
    _soundsFrom = &archive;
}

std::shared_ptr<sound::Sound> AssetManager::takeSoundAhead(const IAssetContainer& container, const std::string& name)
{
    // The name alone is not enough, as another container may hold an entry of the same name, so
    // the container's address has to match too.
    if (&container != _soundsFrom)
        return nullptr;
    const auto it = _soundsAhead.find(name);
    if (it == _soundsAhead.end())
        return nullptr;
    // Given out once. A second entry of that name is decoded on its own and then turned away by
    // addSound() as a duplicate.
    auto sound = std::move(it->second);
    _soundsAhead.erase(it);
    return sound;
}

// The outer optional tells whether the file was part of the batch, the inner one whether it gave a
// picture. convert() decodes by itself only when the outer one is empty, so a file that failed in
// the batch is not tried again.
std::optional<std::optional<BitmapData>> AssetManager::takeDecodedAhead(const IAssetContainer& container,
                                                                        const std::string& name)
{
    if (&container != _decodedFrom)
        return std::nullopt;
    const auto it = _decodedAhead.find(name);
    if (it == _decodedAhead.end())
        return std::nullopt;
    std::optional<BitmapData> bitmap = std::move(it->second);
    _decodedAhead.erase(it);
    return bitmap;
}

std::shared_ptr<AssetManager::Texture> AssetManager::makeTexture(BitmapData&& bitmap) const
{
    const TindrelProperties* properties = Engine::properties();
    const Framework* framework = Framework::current();
    // Without a framework or a GL context there is nowhere to upload to, and the pixels are not
    // used.
    if (framework && framework->context()) {
        // The pixels are handed over, not copied: the bitmap is the caller's no more.
        auto texture = platform::display::GLTexture::fromBitmap(
            *framework->context(), std::make_shared<const BitmapData>(std::move(bitmap)), {scaleFactor, generateMipmaps});
        // The manager reloads the file itself; the framework keeps no copy of the pixels.
        if (!(properties && properties->handleLostContext))
            texture->setRestoreAction([](platform::display::GLTexture&) {});
        return texture;
    }
    // The size is given in scaled units: a bitmap of 200 by 100 pixels at a scale factor of 2
    // makes a texture of 100 by 50.
    return std::make_shared<platform::display::NullTexture>(bitmap.width() / scaleFactor, bitmap.height() / scaleFactor,
                                                            scaleFactor, generateMipmaps);
}

void AssetManager::convertTexture(const Asset& asset, std::optional<BitmapData> bitmap)
{
    const std::string& name = asset.name();
    if (!bitmap) {
        Debugger::logWarning(this, "Skipping unsupported asset: " + asset.path());
        return;
    }
    // A name in both maps means that this texture was made before. The pixels go into the existing
    // object, so an atlas, font or image that holds it shows them again without being rebuilt.
    const auto recorded = _restorableTextures.find(name);
    if (recorded != _restorableTextures.end() && _restorableAssetPaths.contains(name)) {
        Debugger::log(this, "Restoring texture [" + name + "]");
        // Only a GL texture can take the upload; one of another type stays as it is and is still
        // recorded as loaded.
        if (auto* gl = dynamic_cast<platform::display::GLTexture*>(recorded->second.get()))
            gl->uploadBitmap(*bitmap);
        // A texture unloaded without disposal comes back as a stand-alone texture; one that
        // belongs to an atlas or a font stays there.
        if (!_textures.contains(name) && !_boundImages.contains(name))
            addTexture(name, recorded->second);
        recordLoaded(name);
        return;
    }
    auto texture = makeTexture(std::move(*bitmap));
    bitmap.reset(); // the pixels live on the GPU from here
    const TindrelProperties* properties = Engine::properties();
    // A duplicate is disposed by addTexture, so only a texture that is kept is recorded.
    if (properties && !properties->handleLostContext && properties->reloadTexturesAfterContextLost &&
        !_textures.contains(name)) {
        // The source is kept beside the texture: onContextCreated() fetches from the one, and the
        // branch above refills the other. Neither is recorded when the settings leave restoring to
        // others.
        _restorableAssetPaths.insert_or_assign(name, asset.assetData());
        _restorableTextures.insert_or_assign(name, texture);
    }
    addTexture(name, std::move(texture));
    recordLoaded(name);
}

void AssetManager::processXml()
{
    // The count is fixed first, so each waiting item is tried at most once in this walk although
    // unfinished ones go back to the end. With A and B queued and only B ready, A moves to the
    // back, B is done and A remains.
    const std::size_t count = _unProcessedXML.size();
    for (std::size_t i = 0; i < count && !_unProcessedXML.empty(); ++i) {
        auto item = std::move(_unProcessedXML.front());
        _unProcessedXML.pop_front();
        // Stays Done when the conversion throws, so a broken file is logged and dropped instead of
        // being tried again after every later asset.
        XmlOutcome outcome = XmlOutcome::Done;
        try {
            outcome = processXmlItem(*item.first, *item.second);
        } catch (const std::exception& e) {
            Debugger::logError(this, "Failed converting asset " + item.first->name() + ": " + e.what());
        }
        if (outcome == XmlOutcome::Wait)
            _unProcessedXML.push_back(std::move(item));
    }
}

AssetManager::XmlOutcome AssetManager::processXmlItem(const Asset& asset, const XmlContent& xml)
{
    const std::string kind = xml.rootName();
    const pugi::xml_node root = xml.document().document_element();
    const std::string folder = getPath(asset.name());
    if (kind == "TextureAtlas") {
        // The image path is relative to the folder of the XML: "ui/main.xml" naming "main.png"
        // gives "ui/main.png". The image has to be registered under exactly this name, and the
        // atlas takes it over.
        const std::string atlasName = getCleanedAssetPath(folder + root.attribute("imagePath").as_string());
        if (_atlases.contains(atlasName)) {
            Debugger::logWarning(this, "Ignoring duplicate TextureAtlas.");
            return XmlOutcome::Done;
        }
        // The image has not been converted yet. The item goes back into the queue and is tried
        // again after the next asset.
        if (!hasTexture(atlasName))
            return XmlOutcome::Wait;
        auto texture = findTexture(atlasName);
        addTextureAtlas(atlasName, std::make_shared<TextureAtlas>(texture, xml.text()));
        // The atlas holds the texture from here, so it leaves the registry without being disposed.
        // _boundImages remembers it, which keeps a later refill from registering it as a
        // stand-alone texture again.
        removeTexture(atlasName, false);
        _boundImages.insert(atlasName);
        return XmlOutcome::Done;
    }
    if (kind == "font") {
        const std::string face = root.child("info").attribute("face").as_string();
        const std::string page =
            getCleanedAssetPath(folder + root.child("pages").child("page").attribute("file").as_string());
        // The check asks TextField, so a face registered by other code counts as a duplicate too.
        if (ui::widget::TextField::getBitmapFont(face)) {
            Debugger::logWarning(this, "Ignoring duplicate BitmapFont.");
            return XmlOutcome::Done;
        }
        // A texture named like the face is tried before the page file. It may be a sprite of an
        // atlas, so it stays registered where it is, whereas the texture of a page file is handed
        // over to the font below.
        if (hasTexture(face)) {
            Debugger::log(this, "Adding Bitmap Font from atlas: " + face);
            ui::widget::TextField::registerBitmapFont(
                std::make_shared<platform::display::BitmapFont>(findTexture(getCleanedAssetPath(face)), xml.text()));
            _bitmapFontFaces.push_back(face);
            return XmlOutcome::Done;
        }
        if (hasTexture(page)) {
            Debugger::log(this, "Adding Bitmap Font from file: " + page);
            ui::widget::TextField::registerBitmapFont(
                std::make_shared<platform::display::BitmapFont>(findTexture(page), xml.text()));
            removeTexture(page, false);
            _boundImages.insert(page);
            _bitmapFontFaces.push_back(face);
            return XmlOutcome::Done;
        }
        return XmlOutcome::Wait;
    }
    // Logged rather than raised: raising would end the loader's handling before its callback.
    Debugger::logError(this, "XML contents not recognized: " + kind);
    return XmlOutcome::Done;
}

// Context loss

void AssetManager::onContextCreated(platform::display::Event&)
{
    const TindrelProperties* properties = Engine::properties();
    if (!properties || properties->handleLostContext)
        return;
    // convertTexture() records sources only while this setting is on, so without it there is no
    // list to reload from.
    if (!properties->reloadTexturesAfterContextLost) {
        Tindrel::reloadApplication();
        return;
    }
    AssetBundle bundle;
    for (const auto& [name, data] : _restorableAssetPaths) {
        // The name has to leave the loaded list, or load() would take the file as present and skip
        // it. The recorded textures stay, so that convertTexture() refills them.
        forgetLoaded(name);
        // The source is a variant; visiting it picks the push overload for the kind it holds.
        std::visit([&](const auto& source) { bundle.push(source); }, data);
    }
    if (bundle.empty())
        return;
    // The finished event comes from the completion callback, which runs after the conversions and
    // also when some of the files could not be read.
    load(this, std::move(bundle), [this] {
        Debugger::log(this, events::Events::CONTEXT_RELOADING_FINISHED);
        events::GlobalEventBus::dispatchEventWith(events::Events::CONTEXT_RELOADING_FINISHED);
    });
    Debugger::log(this, events::Events::CONTEXT_RELOADING_STARTED);
    events::GlobalEventBus::dispatchEventWith(events::Events::CONTEXT_RELOADING_STARTED);
}

} // namespace tindrel::core
