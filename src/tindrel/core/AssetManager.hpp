#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "tindrel/core/Asset.hpp"
#include "tindrel/core/AssetBundle.hpp"
#include "tindrel/core/AssetCacheManager.hpp"
#include "tindrel/core/AssetLoader.hpp"
#include "tindrel/core/ILayoutAssetLoader.hpp"
#include "tindrel/core/XmlContent.hpp"
#include "tindrel/core/ZipAsset.hpp"
#include "tindrel/core/sound/ISoundLookup.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/ui/IAssetLookup.hpp"

namespace tindrel::core {

class IAssetContainer;

/// The engine's one store of loaded assets. Files are loaded through it by path (`load`) and
/// what they become is held under the file's asset name, the cleaned path, until `unloadAssets`
/// names them: stand-alone textures, texture atlases (keyed by their image's asset name),
/// sounds, particle configs and puppet records. Bitmap fonts go to the engine text field's font
/// registry and static data to the static-data store. After a lost GPU context it loads its
/// textures again into the same texture objects.
///
/// It serves the seams of the sprite base (IAssetLookup), the audio manager (ISoundLookup) and
/// the layout manager (ILayoutAssetLoader), and installs itself in all three in `initialize`.
/// One instance, made on first use and owned by the class; `dispose` ends it, and nothing else
/// does: at exit it is left to the process, since releasing its textures and sounds after the GL
/// context and the sound output are gone would touch what no longer exists.
///
/// Puppet files (".anm", ".cmp", ".pup") are read by readers that engine start-up installs with
/// setFileReader: the reader gets the entry and its bytes and registers what it read with
/// addAnimationSet, addComponentMap or addPuppetData. Without a reader such a file is skipped
/// with "Skipping unsupported asset: ". Particle configs (".pex") are kept as XmlContent, which
/// getParticleSystem gives to the particle emitter to read.
class AssetManager : public ui::IAssetLookup, public sound::ISoundLookup, public ILayoutAssetLoader {
    struct Token {
        explicit Token() = default;
    };

public:
    using Texture = platform::display::Texture;
    using TextureAtlas = platform::display::TextureAtlas;
    using Callback = AssetLoader::Callback;
    using ProgressCallback = AssetLoader::ProgressCallback;
    using ErrorCallback = AssetLoader::ErrorCallback;
    /// Converts one fetched file of a kind the engine itself does not read.
    using FileReader = std::function<void(AssetManager& manager, const Asset& asset, const std::string& bytes)>;

    static inline const std::string NOT_INITIALIZED =
        "AssetManager.instance.initialize() must be run before loading any assets.";

    explicit AssetManager(Token);
    ~AssetManager() override;
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    static AssetManager& instance();
    static std::shared_ptr<AssetManager> sharedInstance();
    static bool hasInstance();

    /// Installs, for every manager of the run, the reader of one file extension (none removes it).
    static void setFileReader(const std::string& extension, FileReader reader);
    static bool hasFileReader(const std::string& extension);

    /// Takes the content scale and the mipmap flag, allows loads, listens for a re-created GPU
    /// context unless the framework restores textures itself, and installs the manager as the
    /// sprite base's texture lookup, the audio manager's sound lookup and the layout manager's
    /// loader.
    void initialize(bool createMipmaps = false);
    /// Disposes every loader, texture and atlas, drops every registry, uninstalls the manager
    /// and ends it: the next instance() is a new manager. References to this one dangle.
    void dispose();
    bool isInitialized() const { return _initialized; }
    /// True while the manager answers a re-created GPU context itself (restoring its textures,
    /// or restarting the application when they cannot be restored).
    bool listensForContextLoss() const { return _listening; }

    AssetCacheManager& cacheManager() { return *_cacheManager; }

    /// The first ".atf" becomes ".png" while the settings' disableATFTextures is on, then the
    /// first "<platform>" becomes the content-scale folder.
    static std::string getCleanedAssetPath(const std::string& path);
    /// The settings' assetPlatformPath.
    static std::string getAssetPlatform();
    /// The atlas and sprite parts of an atlas sprite name, or none for a plain name: split at
    /// the last ":" unless that is the colon of "://" or the last character.
    static std::optional<std::pair<std::string, std::string>> getAtlasPartsFromName(const std::string& name);
    /// Everything up to and including the last "/" (or "\"), empty when there is none.
    static std::string getPath(const std::string& name);

    // Textures. Names are cleaned first; a miss in getTexture logs
    // "Error: Failed getting texture: <name>" at error level.
    std::shared_ptr<Texture> getTexture(const std::string& name) override;
    bool hasTexture(const std::string& name) const override;
    std::shared_ptr<Texture> getTextureFromUnknownAtlas(const std::string& name) const;
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix) override;
    std::vector<std::shared_ptr<Texture>>& getTextures(const std::string& prefix,
                                                       std::vector<std::shared_ptr<Texture>>& result);
    /// Sprite names of a registered atlas ("atlas:prefix"), or stand-alone texture names, that
    /// begin with the prefix, sorted without regard to case.
    std::vector<std::string> getTextureNames(const std::string& prefix = "") const;
    void addTexture(const std::string& name, std::shared_ptr<Texture> texture);
    void removeTexture(const std::string& name, bool dispose = true);
    void addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas);
    std::shared_ptr<TextureAtlas> getTextureAtlas(const std::string& name) const;

    // Sounds, particle configs and puppet records, by the name as given.
    void addSound(const std::string& name, std::shared_ptr<sound::Sound> sound);
    void removeSound(const std::string& name);
    bool hasSound(const std::string& name) const { return _sounds.contains(name); }
    std::shared_ptr<sound::Sound> getSound(const std::string& name) override;
    void addParticleSystem(const std::string& name, std::shared_ptr<XmlContent> config);
    bool hasParticleSystem(const std::string& name) const { return _particles.contains(name); }
    /// The particle config (an XmlContent), or null.
    std::shared_ptr<platform::runtime::Object> getParticleSystem(const std::string& name) override;
    /// These also add the record to the static-data store under `type`, and their removals take
    /// it out again; a record under a registered name replaces it.
    void addAnimationSet(const std::string& name, std::shared_ptr<data::StaticData> set, const data::StaticDataClass& type);
    bool hasAnimationSet(const std::string& name) const { return _animationSets.contains(name); }
    void addComponentMap(const std::string& name, std::shared_ptr<data::StaticData> map, const data::StaticDataClass& type);
    void removeComponentMap(const std::string& name);
    bool hasComponentMap(const std::string& name) const { return _componentMaps.contains(name); }
    void addPuppetData(const std::string& name, std::shared_ptr<data::StaticData> puppet, const data::StaticDataClass& type);
    void removePuppetData(const std::string& name);
    bool hasPuppetData(const std::string& name) const { return _puppetData.contains(name); }

    bool isAssetLoaded(const std::string& name) const;
    /// Unloads the loaded names in list order by their kind; names that are not loaded are
    /// skipped. Archives stay (with the warning "Unloading .zip files is not currently
    /// supported."), and so do atlases and bitmap fonts once made.
    void unloadAssets(const std::vector<std::string>& names, bool dispose) override;

    /// Loads the bundle's entries that are neither loaded nor fetched by another running load,
    /// and calls onLoaded once every entry is there: inside the call when nothing is left to
    /// load. `caller` marks the load for unRegisterLoad and is never dereferenced. Throws Error
    /// NOT_INITIALIZED before initialize.
    void load(const void* caller, AssetBundle assets, Callback onLoaded = {}, ProgressCallback onProgress = {},
              ErrorCallback onError = {}, int maxConnections = 3);
    /// ILayoutAssetLoader: a load of the paths with the manager as caller.
    void load(const std::vector<std::string>& paths, Completion onComplete) override;
    /// Drops the running loads of the caller without calling back. An entry another load awaits
    /// from one of them is fetched by that other load instead.
    void unRegisterLoad(const void* caller);

    // What the registries hold, for tools and tests.
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return _textures; }
    const std::map<std::string, std::shared_ptr<TextureAtlas>>& atlases() const { return _atlases; }
    const std::map<std::string, std::shared_ptr<sound::Sound>>& sounds() const { return _sounds; }
    const std::map<std::string, std::shared_ptr<XmlContent>>& particleSystems() const { return _particles; }
    const std::vector<std::string>& loadedAssets() const { return _loadedAssets; }
    /// The faces of the bitmap fonts the manager registered with the text field, in order.
    const std::vector<std::string>& bitmapFontFaces() const { return _bitmapFontFaces; }
    std::size_t runningLoads() const { return _assetLoaders.size(); }
    std::size_t queuedXml() const { return _unProcessedXML.size(); }
    /// The names recorded for loading again after a lost context.
    std::vector<std::string> restorableTextureNames() const;

    double scaleFactor = 1;
    bool generateMipmaps = false;
    /// The most that the archives of one load may unpack to, all of them together, in MiB.
    std::size_t unpackLimitMiB = ZipAsset::MAX_UNPACKED_MIB;
    /// How many threads decode a load's images, or an archive's sounds, at once (1: on the main
    /// thread only).
    int imageDecodeThreads = 4;

private:
    struct PuppetRecord {
        std::shared_ptr<data::StaticData> record;
        data::StaticDataClass type;
    };
    enum class XmlOutcome { Done, Wait };

    void onLoaderComplete(AssetLoader& loader);
    /// Decodes, all at once on several threads, the images among the entries that the
    /// conversion of the loader's files will take as textures; convert takes them from there.
    void decodeImagesAhead(const AssetLoader& loader, const std::vector<const Asset*>& entries);
    void updateLoaders(AssetLoader& loader);
    // The budget is the load's: every archive of it unpacks within the same one.
    /// Converts one fetched file; false when it could not be read (logged).
    bool handleLoadedAsset(const IAssetContainer& container, const Asset& asset, ZipAsset::UnpackBudget& budget);
    void convert(const IAssetContainer& container, const Asset& asset, ZipAsset::UnpackBudget& budget);
    void convertStaticData(const IAssetContainer& container, const Asset& asset, ZipAsset::UnpackBudget& budget);
    void convertTexture(const Asset& asset, std::optional<platform::display::BitmapData> bitmap);
    /// The picture decoded ahead for this file of this container, taken out (it may be none:
    /// the file held no image); nothing when none was decoded ahead.
    std::optional<std::optional<platform::display::BitmapData>> takeDecodedAhead(const IAssetContainer& container,
                                                                                 const std::string& name);
    void processXml();
    XmlOutcome processXmlItem(const Asset& asset, const XmlContent& xml);
    void recordLoaded(const std::string& name);
    void forgetLoaded(const std::string& name);
    std::shared_ptr<Texture> makeTexture(platform::display::BitmapData&& bitmap) const;
    void onContextCreated(platform::display::Event& event);
    void putRecord(std::map<std::string, PuppetRecord>& registry, const std::string& name,
                   std::shared_ptr<data::StaticData> record, const data::StaticDataClass& type);
    void dropRecord(std::map<std::string, PuppetRecord>& registry, const std::string& name);
    std::shared_ptr<Texture> findTexture(const std::string& cleanedName) const;
    void decodeSoundsAhead(const ZipAsset& archive, const std::string& folder);
    std::shared_ptr<sound::Sound> takeSoundAhead(const IAssetContainer& container, const std::string& name);

    bool _initialized = false;
    bool _listening = false;
    std::vector<std::shared_ptr<AssetLoader>> _assetLoaders; // in start order
    std::deque<std::pair<std::shared_ptr<Asset>, std::shared_ptr<XmlContent>>> _unProcessedXML;
    /// Images decoded ahead for the conversion running now, by asset name; only the files of
    /// `_decodedFrom` (the loader being converted) are there.
    std::map<std::string, std::optional<platform::display::BitmapData>> _decodedAhead;
    const IAssetContainer* _decodedFrom = nullptr;
    /// Sounds decoded ahead for the archive being converted now, by asset name; only the files
    /// of `_soundsFrom` are there.
    std::map<std::string, std::shared_ptr<sound::Sound>> _soundsAhead;
    const IAssetContainer* _soundsFrom = nullptr;
    std::vector<std::string> _loadedAssets;
    std::set<std::string> _loadedStaticData; // locations whose records are in the store
    std::map<std::string, std::shared_ptr<Texture>> _textures;
    std::map<std::string, std::shared_ptr<TextureAtlas>> _atlases;
    std::map<std::string, std::shared_ptr<sound::Sound>> _sounds;
    std::map<std::string, std::shared_ptr<XmlContent>> _particles;
    std::map<std::string, PuppetRecord> _componentMaps;
    std::map<std::string, PuppetRecord> _animationSets;
    std::map<std::string, PuppetRecord> _puppetData;
    std::map<std::string, Asset::AssetData> _restorableAssetPaths;
    std::map<std::string, std::shared_ptr<Texture>> _restorableTextures;
    std::set<std::string> _boundImages; // images that went into an atlas or a bitmap font
    std::vector<std::string> _bitmapFontFaces;
    std::unique_ptr<AssetCacheManager> _cacheManager;
};

} // namespace tindrel::core
