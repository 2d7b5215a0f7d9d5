#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "CampaignPlay.hpp"
#include "Commands.hpp"
#include "ContentSettings.hpp"
#include "GlyphCheck.hpp"
#include "RegionCheck.hpp"
#include "platform/display/BitmapFont.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/runtime/video/FfmpegVideoBackend.hpp"
#include "rivetfall/analytics/MissionQuestChain.hpp"
#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "rivetfall/data/GameDataCheck.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/animation/particle/ParticleConfig.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/FontData.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/ParticleData.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/encryption/TindrelEncryption.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/utils/Debugger.hpp"

// rivetfall-tool content check DIR [--settings FILE]
// Loads every data file of the content folder DIR through its reader and every layout file under
// DIR/layouts through the layout manager, then checks that every texture, atlas sprite, font,
// sound, particle config, text id and layout the files name exists (and those the start-up and
// the battle ask for by name, the battle's overlays with the two children it stretches), that
// the tweakables hold every value the game reads, and that every bitmap font has a glyph for
// every character of the game's texts (GlyphCheck.hpp). Every image, atlas description, bitmap font, particle config and
// video the content names is read through the game's own reader (a particle config with its
// values checked, a video up to its first picture), and a file that does not read is a problem
// of that file, once. Prints one line per problem, "FILE: KEY.PATH: what is wrong", then the
// problem count; exit status 1 when there is a problem. Encrypted data files are read with the
// data-file key of the settings file (default DIR/settings.json). When all that holds, every
// equipment combo, robot base item and store item is built and checked as the game uses it, and
// every mission is played once headless by the bot to its end (tools::checkCampaign).

namespace fs = std::filesystem;
using platform::runtime::ByteArray;
using platform::runtime::Value;
using tindrel::animation::particle::ParticleConfig;
using tindrel::data::StaticDataClass;

namespace {

/// The folder that "<platform>" in asset names stands for at this game's content scale.
const char* PLATFORM_FOLDER = "shared";
const char* SOUND_ARCHIVE = "sounds/game_audio.zip";

enum class Kind { Number, Whole, Flag, Text, List, Object };

/// Every tuning value the game reads, with the form its reader takes.
const std::pair<const char*, Kind> TWEAKABLES[] = {
    {"playerStartingLives", Kind::Number},
    {"playerStartingBotBucks", Kind::Number},
    {"playerStartingQBits", Kind::Number},
    {"startingMusicVolume", Kind::Number},
    {"startingSFXVolume", Kind::Number},
    {"startingWorld", Kind::Text},
    {"maxLives", Kind::Whole},
    {"millisBetweenLives", Kind::Whole},
    {"maxHighScores", Kind::Whole},
    {"pointsPerLevel", Kind::Whole},
    {"upgradePointValue", Kind::Number},
    {"repairCosts", Kind::Object},
    {"durabilityLossByBotLevel", Kind::Object},
    {"durabilityLossDefeatMultiplier", Kind::Number},
    {"xpGainMultiplier", Kind::Whole},
    {"baseScoreFormula.tileScores", Kind::List},
    {"baseScoreFormula.fusionTileScoreBonus", Kind::List},
    {"baseScoreFormula.chainMultiplier", Kind::Number},
    {"baseScoreFormula.botsBeatMultiplier", Kind::Number},
    {"agentPoolLevels", Kind::List},
    {"botBucksPerQBit", Kind::Number},
    {"powerUpCosts", Kind::List},
    {"elementalModifiers", Kind::List},
    {"dropWeights", Kind::List},
    {"fusionThreshold", Kind::Whole},
    {"lengthBonusModifier", Kind::Number},
    {"fusionBonusMultiplier_1", Kind::Number},
    {"fusionBonusMultiplier_2", Kind::Number},
    {"bonusPowerupThreshold", Kind::Whole},
    {"chainReactionThresholds", Kind::List},
    {"closedTileTextureLocations", Kind::List},
    {"powerupStrengthBonusAmount", Kind::Number},
    {"powerupHealthAmount", Kind::Number},
    {"powerupBombAmount", Kind::Number},
    {"powerupConverterAmount", Kind::Number},
    {"actionEffectThreshold_Big", Kind::Number},
    {"actionEffectThreshold_Super", Kind::Number},
    {"actionEffectThreshold_Mega", Kind::Number},
    {"frenzyMeter.max", Kind::Number},
    {"frenzyMeter.scoreMultipliers", Kind::List},
    {"frenzyMeter.iconValue", Kind::Number},
    {"frenzyMeter.chainLengthModifier", Kind::Number},
    {"frenzyMeter.activatedNumTurns", Kind::Whole},
    {"frenzyMeter.segmentPercentageToRemoveOnHit", Kind::Number},
    {"frenzyMeter.bonusMultiplier", Kind::Number},
    {"kelvoMode.koBonus", Kind::Whole},
    {"kelvoMode.scale", Kind::Number},
    {"powerUpMaxes", Kind::List},
    {"coinsPerTileDefault", Kind::Whole},
    {"coinsPerTileFrenzy", Kind::Whole},
    {"bonusRoundTileCost", Kind::Whole},
    {"bonusRoundMinTiles", Kind::Number},
    {"bonusRoundMaxTiles", Kind::Number},
    {"bonusRoundTileCostIncrease", Kind::Number},
    {"lowHealthWarningPercent", Kind::Number},
    {"countdownStepTime", Kind::Number},
    {"screenShakeBigHitIntensity", Kind::Number},
    {"screenShakeBigHitDuration", Kind::Number},
    {"screenShakeSmallHitIntensity", Kind::Number},
    {"screenShakeSmallHitDuration", Kind::Number},
    {"needMoreMovesSocialReward", Kind::Whole},
    {"needMoreMovesPurchaseReward", Kind::Whole},
    {"needMoreDialogPurchaseQBitsCost", Kind::Whole},
    {"tutorialEnabled", Kind::Flag},
};

/// The texts the program shows by id without a data or layout file naming them: the start-up
/// screens', the notifications', the rewards', the currencies', the Bot Lab's slots', the battle's
/// armour, robot title, wait counter and empty power-up meter, and the world map's portal notice.
const char* const START_UP_TEXT_IDS[] = {
    "FORCE_UPDATE_MESSAGE", "AVAILABLE_UPDATE_MESSAGE", "BUTTON_UPDATE", "PLAYER_FEEDBACK_SKIP",
    "NOTIFICATION_APP NAME", "NOTIFICATION_LIFE_REGENERATED", "NOTIFICATION_RETENTION_1DAY",
    "NOTIFICATION_RETENTION_7DAY", "NOTIFICATION_RETENTION_30DAY", "POWERUP_REWARD_TITLE",
    "MISSION_AWARD_UNLOCK_SLOT", "XP", "CURRENCY_STRING_BOT_BUCKS", "CURRENCY_STRING_Q_BITS", "CURRENCY_STRING_KEYS",
    "BOT_LAB_ITEM_SLOT_HEAD", "BOT_LAB_ITEM_SLOT_BODY", "BOT_LAB_ITEM_SLOT_ARM_LEFT", "BOT_LAB_ITEM_SLOT_ARM_RIGHT",
    "BOT_LAB_ITEM_SLOT_FIST_LEFT", "BOT_LAB_ITEM_SLOT_FIST_RIGHT", "BOT_LAB_ITEM_SLOT_WEAPON_LEFT",
    "BOT_LAB_ITEM_SLOT_WEAPON_RIGHT", "HUD_ARMOUR_RATING", "MAP_WORLD_PORTAL_DIALOG_DESC",
    "MAP_WORLD_PORTAL_DIALOG_BUTTON", "GAME_SCREEN_ROBOT_TITLE", "HUD_MOVE_COUNTER_TITLE_MOVES",
    "HUD_MOVE_COUNTER_TITLE_TIME", "POWERUP_EMPTY"};

/// Files the start-up asks for by name, not through a data file.
const char* const START_UP_FILES[] = {"layouts/screen/loadingScreen.json", "sounds/game_audio.zip",
                                      "sounds/sfx_rivetfall_title_sfx.mp3",
                                      "textures/shared/info_graphics_sheet.atf",
                                      "textures/shared/info_graphics_sheet.xml"};

/// The countdown's images, which the battle asks for by name.
const char* const BATTLE_IMAGES[] = {"textures/shared/board_FX.atf:3", "textures/shared/board_FX.atf:2",
                                     "textures/shared/board_FX.atf:1", "textures/shared/board_FX.atf:fight"};
/// The full-screen overlays the battle puts on by name; each holds the quad "bgQuad" and the
/// sprite "effectSprite", which the battle stretches over the screen.
const char* const BATTLE_OVERLAYS[] = {"fullScreenDarken", "fullScreenSpinner", "fullScreenLowHealthWarning",
                                       "finishFullscreenEffect", "frenzyFullscreenEffect"};
/// The texts the battle builds by name at the end of a fight and for a scored chain.
const char* const BATTLE_TEXT_LAYOUTS[] = {"textEffect_victory", "textEffect_defeat", "textEffect_outOfMoves",
                                           "textEffect_bonus",   "koTextEffect",      "frenzyScoreTextEffect"};

/// Members of data records whose value is a text id.
const std::set<std::string> TEXT_ID_KEYS = {"nameLocId",     "classificationLocId", "locId",
                                            "descriptionId", "descriptionLocId",    "botName"};
/// The scripts' files, whose objects with a "classType" are conditions and actions.
const std::set<std::string> SCRIPT_FILES = {"data/tutorial.json", "data/sequences.json"};
/// The action kinds whose arguments at these places are text ids (an empty text shows none).
const std::map<std::string, std::vector<std::size_t>> SCRIPT_TEXT_ARGUMENTS = {
    {"RobotSpeechAction", {1}},        {"RobotSpeechBubbleAction", {2}},  {"TutorialTextAction", {1}},
    {"ShowDialogAction", {0, 1, 2}},   {"ToBotShopDialogAction", {0, 1}},
};

/// Members of data records whose value is a layout name.
const std::set<std::string> LAYOUT_KEYS = {"storeButtonLayout", "storeLayout"};
/// Members of data records whose value is a picture named without its atlas, which the game
/// looks up in every atlas loaded.
const std::set<std::string> BARE_PICTURE_KEYS = {"storeIcon", "thrownRewardIcon"};

/// The layout manager's completion; the check only needs its refusals.
void loaded()
{
}

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Number:
        return "a number";
    case Kind::Whole:
        return "a whole number";
    case Kind::Flag:
        return "true or false";
    case Kind::Text:
        return "a text";
    case Kind::List:
        return "a list";
    case Kind::Object:
        return "an object";
    }
    return "";
}

bool hasKind(const Value& v, Kind kind)
{
    switch (kind) {
    case Kind::Number:
        return v.isNumber();
    case Kind::Whole:
        // The range first: a cast of a number beyond it has no defined result.
        return v.isNumber() && v.toNumber() >= -2147483648.0 && v.toNumber() <= 2147483647.0 &&
               v.toNumber() == std::trunc(v.toNumber());
    case Kind::Flag:
        return v.isBool();
    case Kind::Text:
        return v.isString();
    case Kind::List:
        return v.isList();
    case Kind::Object:
        return v.isMap();
    }
    return false;
}

std::optional<std::string> readText(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class ContentCheck {
  public:
    ContentCheck(std::string dir, std::optional<std::string> key) : _dir(std::move(dir)), _key(std::move(key)) {}

    std::vector<std::string> run()
    {
        loadRecords();
        for (const auto& [path, data] : _files)
            walk(path, "", data);
        checkTweakables();
        checkScriptClasses();
        checkTextIds();
        checkFonts();
        checkParticles();
        for (const char* name : BATTLE_TEXT_LAYOUTS)
            _layoutUses.push_back({"battle", "", name});
        for (const char* name : BATTLE_OVERLAYS)
            _layoutUses.push_back({"battle", "", name});
        checkLayouts();
        checkOverlays();
        checkBarePictures();
        checkWorldRegions();
        checkFontFamilies();
        for (const auto& p : tools::checkGlyphs([this](const std::string& f) { return fileData(f); },
                                                [this](const std::string& f) { return readFontText(f); }))
            problem(p.file, p.path, p.what);
        for (const char* name : START_UP_FILES)
            checkAssetName("start-up", "", name);
        for (const char* name : BATTLE_IMAGES)
            checkAssetName("battle", "", name);
        // The campaign as a fight builds and plays it, once the data loaded.
        if (_problems.empty())
            for (const auto& line : tools::checkCampaign(_dir))
                problem(line.substr(0, line.find(':')), "", line.substr(line.find(':') + 2));
        return _problems;
    }

  private:
    /// A problem the data check has reported already (a tuning value the rules require) is
    /// not repeated.
    void problem(const std::string& file, const std::string& keyPath, const std::string& what)
    {
        const std::string line = file + ": " + (keyPath.empty() ? "" : keyPath + ": ") + what;
        if (std::find(_problems.begin(), _problems.end(), line) == _problems.end())
            _problems.push_back(line);
    }

    bool exists(const std::string& relative) const { return fs::is_regular_file(fs::path(_dir) / relative); }

    /// The file's JSON, decrypted first when it is in the encrypted form; none after a problem.
    std::optional<Value> plainJson(const std::string& relative)
    {
        const auto text = readText(fs::path(_dir) / relative);
        if (!text)
            return std::nullopt;
        ByteArray bytes = ByteArray::fromString(*text);
        try {
            if (bytes.length() >= 2 && tindrel::data::encryption::TindrelEncryption::checkForSignature(bytes)) {
                if (!_key) {
                    problem(relative, "", "is encrypted and the settings file gives no data-file key");
                    return std::nullopt;
                }
                bytes = *tindrel::data::encryption::TindrelEncryption::decryptBytes(bytes, *_key);
            }
            return Value::parse(bytes.toString());
        } catch (const platform::runtime::Error&) {
            // The reader has reported why the file is unreadable.
            return std::nullopt;
        }
    }

    void addFile(const std::string& relative, const std::string& attribute, const StaticDataClass& type)
    {
        try {
            tindrel::data::DataFile::add(
                _dir + "/" + relative, tindrel::data::parser::StaticDataJSONParser::parserClass(), {{attribute, type}});
        } catch (const platform::runtime::Error& e) {
            problem(relative, "", e.what());
            return;
        }
        if (auto data = plainJson(relative))
            _files.emplace_back(relative, *data);
    }

    void loadRecords()
    {
        auto result = rivetfall::data::GameDataCheck::load(_dir);
        for (const auto& error : result.errors)
            _problems.push_back(error);
        for (const auto& file : result.files)
            if (auto data = plainJson(file.path))
                _files.emplace_back(file.path, *data);
        addFile("data/fontData.json", "", StaticDataClass::of<tindrel::data::FontData>());
        addFile("data/audio.json", "audio", StaticDataClass::of<tindrel::data::StaticData>());
        addFile("data/tutorial.json", "", StaticDataClass::of<tindrel::data::StaticData>());
        addFile("data/sequences.json", "", StaticDataClass::of<tindrel::data::StaticData>());
        addFile("data/preloadedParticles.json", "", StaticDataClass::of<tindrel::data::ParticleData>());
    }

    /// Every text of the file that names an asset, a text id or a layout is checked.
    void walk(const std::string& file, const std::string& path, const Value& v)
    {
        if (v.isMap() && SCRIPT_FILES.count(file) && v.get("classType").isString())
            addScriptObject(file, path, v);
        if (v.isMap()) {
            for (const auto& [key, member] : v.asMap()) {
                const std::string at = path.empty() ? key : path + "." + key;
                if (member.isString() && TEXT_ID_KEYS.count(key))
                    _textIdUses.push_back({file, at, member.asString()});
                else if (member.isString() && (LAYOUT_KEYS.count(key) || isRegionLayout(file, path, key) ||
                                               isNodeImageLayout(file, path, key)))
                    _layoutUses.push_back({file, at, member.asString()});
                else if (member.isString() && BARE_PICTURE_KEYS.count(key) &&
                         member.asString().find(':') == std::string::npos && file.rfind("data/", 0) == 0)
                    _barePictureUses.push_back({file, at, member.asString()});
                else if (member.isString() && key == "fontFamily" && file.rfind("layouts/", 0) == 0)
                    _fontUses.push_back({file, at, member.asString()});
                else if (key == "pathImages" && member.isMap() && file.rfind("layouts/", 0) == 0)
                    addPathImageUses(file, at, member);
                walk(file, at, member);
            }
        } else if (v.isList()) {
            for (std::size_t i = 0; i < v.size(); ++i)
                walk(file, path + "[" + std::to_string(i) + "]", v.at(i));
        } else if (v.isString()) {
            checkAssetName(file, path, v.asString());
        }
    }

    /// A condition or action of a script: its class, and the text ids among its arguments.
    void addScriptObject(const std::string& file, const std::string& path, const Value& object)
    {
        const std::string classType = object.get("classType").asString();
        _classUses.push_back({file, path + ".classType", classType});
        const auto kind = SCRIPT_TEXT_ARGUMENTS.find(classType.substr(classType.rfind('.') + 1));
        const Value args = object.get("args");
        if (kind == SCRIPT_TEXT_ARGUMENTS.end() || !args.isList())
            return;
        for (const std::size_t i : kind->second)
            if (i < args.size() && args.at(i).isString() && !args.at(i).asString().empty())
                _textIdUses.push_back({file, path + ".args[" + std::to_string(i) + "]", args.at(i).asString()});
    }

    /// Every class a script names is one the game's object registry makes.
    void checkScriptClasses()
    {
        const auto& registry = tindrel::Engine::objectConstructor();
        for (const auto& use : _classUses)
            if (!registry.isRegistered(use.name))
                problem(use.file, use.path, "unknown class [" + use.name + "]");
    }

    /// A region layout's node buttons are built from the layouts its "nodeImages" name.
    static bool isNodeImageLayout(const std::string& file, const std::string& path, const std::string& key)
    {
        static const std::regex nodeImage(R"((^|\.)nodeImages\.[^.]+$)");
        return key == "layout" && file.rfind("layouts/", 0) == 0 && std::regex_search(path, nodeImage);
    }

    /// A region layout's path pieces: each character stands for a layout name or a list of them.
    void addPathImageUses(const std::string& file, const std::string& path, const Value& images)
    {
        for (const auto& [character, names] : images.asMap()) {
            const std::string at = path + "." + character;
            if (names.isString())
                _layoutUses.push_back({file, at, names.asString()});
            for (std::size_t i = 0; names.isList() && i < names.size(); ++i)
                if (names.at(i).isString())
                    _layoutUses.push_back({file, at + "[" + std::to_string(i) + "]", names.at(i).asString()});
        }
    }

    /// Every font family a layout names is one the font file lists.
    void checkFontFamilies()
    {
        const Value* file = fileData("data/fontData.json");
        const Value families = file ? file->get("fontData") : Value();
        for (const auto& use : _fontUses)
            if (!families.isMap() || !families.has(use.name))
                problem(use.file, use.path, "unknown font family [" + use.name + "]");
    }

    static bool isRegionLayout(const std::string& file, const std::string& path, const std::string& key)
    {
        static const std::regex region(R"(^worlds\.[^.]+\.regions\.[^.]+$)");
        return key == "layout" && file.rfind("data/worlds/", 0) == 0 && std::regex_match(path, region);
    }

    void checkAssetName(const std::string& file, const std::string& path, std::string name)
    {
        static const std::regex asset(R"(^[A-Za-z0-9_<>./ -]+\.(png|atf|xml|fnt|mp3|pex|json|mp4|mkv)(:[^:]+)?$)");
        if (name.find("://") != std::string::npos || !std::regex_match(name, asset))
            return;
        if (const auto at = name.find("<platform>"); at != std::string::npos)
            name.replace(at, 10, PLATFORM_FOLDER);
        const auto colon = name.rfind(':');
        if (colon != std::string::npos) {
            checkSprite(file, path, name.substr(0, colon), name.substr(colon + 1));
            return;
        }
        std::string relative = name;
        if (relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".atf") == 0)
            relative.replace(relative.size() - 4, 4, ".png");
        if (exists(relative)) {
            reads(relative);
            return;
        }
        if (relative.rfind("sounds/", 0) == 0 && soundArchive().count(relative))
            return;
        problem(file, path, "missing file [" + name + "]");
    }

    /// Whether a file the content names reads through the game's reader of its kind; the first
    /// time, a file that does not is reported as a problem of its own. Kinds without a reader
    /// here (data and layout files are loaded on their own; sounds come from the archive) read.
    bool reads(const std::string& relative)
    {
        if (const auto known = _reads.find(relative); known != _reads.end())
            return known->second;
        const std::string extension = fs::path(relative).extension().string();
        std::optional<std::string> failure;
        try {
            if (extension == ".png")
                image(relative);
            else if (extension == ".xml")
                atlas(relative);
            else if (extension == ".fnt")
                bitmapFont(relative);
            else if (extension == ".pex")
                ParticleConfig::parseChecked(readText(fs::path(_dir) / relative).value_or(""));
            else if (extension == ".mkv" || extension == ".mp4")
                failure = videoFailure(relative);
        } catch (const platform::runtime::Error& e) {
            failure = e.what();
        }
        if (failure)
            problem(relative, "", "cannot be read as " + kindOf(extension) + ": " + *failure);
        return _reads.emplace(relative, !failure).first->second;
    }

    static std::string kindOf(const std::string& extension)
    {
        if (extension == ".png")
            return "an image";
        if (extension == ".xml")
            return "a texture atlas";
        if (extension == ".fnt")
            return "a bitmap font";
        if (extension == ".pex")
            return "a particle config";
        return "a video";
    }

    platform::display::BitmapData image(const std::string& relative) const
    {
        const auto bytes = readText(fs::path(_dir) / relative).value_or("");
        return platform::display::PngCodec::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    /// Reads the image a description names beside itself when it is there (a missing one is
    /// the description's own check).
    void pageImage(const std::string& description, std::string imageName)
    {
        if (imageName.size() > 4 && imageName.compare(imageName.size() - 4, 4, ".atf") == 0)
            imageName.replace(imageName.size() - 4, 4, ".png");
        const std::string folder = fs::path(description).parent_path().generic_string();
        const std::string relative = folder.empty() ? imageName : folder + "/" + imageName;
        if (exists(relative))
            reads(relative);
    }

    /// The atlas description as the asset manager reads it (the image stands in without pixels).
    std::shared_ptr<platform::display::TextureAtlas> atlas(const std::string& relative)
    {
        auto read = std::make_shared<platform::display::TextureAtlas>(
            std::make_shared<platform::display::NullTexture>(1, 1), readText(fs::path(_dir) / relative).value_or(""));
        pageImage(relative, read->imagePath());
        return read;
    }

    void bitmapFont(const std::string& relative)
    {
        const std::string xml = readText(fs::path(_dir) / relative).value_or("");
        const platform::display::BitmapFont font(std::make_shared<platform::display::NullTexture>(1, 1), xml);
        static const std::regex page(R"re(<page\s[^>]*file="([^"]*)")re");
        for (auto p = std::sregex_iterator(xml.begin(), xml.end(), page); p != std::sregex_iterator(); ++p)
            pageImage(relative, (*p)[1].str());
    }

    /// Why the video backend the game plays with cannot show the file's first picture, or none.
    std::optional<std::string> videoFailure(const std::string& relative) const
    {
        platform::runtime::ManualClock clock;
        platform::runtime::video::FfmpegVideoBackend backend(clock);
        std::optional<std::string> failure;
        backend.setStatusHandler([&](const platform::runtime::video::VideoNotice& notice) {
            if (notice.status == platform::runtime::video::VideoStatus::NotFound)
                failure = notice.detail;
        });
        backend.play((fs::path(_dir) / relative).string());
        backend.update();
        if (!failure && !backend.currentFrame())
            failure = "no picture decodes";
        return failure;
    }

    /// A picture named without its atlas is a sprite of one of the content's atlases.
    void checkBarePictures()
    {
        if (_barePictureUses.empty())
            return;
        std::set<std::string> sprites;
        const fs::path textures = fs::path(_dir) / "textures";
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(textures, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            if (!it->is_regular_file() || it->path().extension() != ".xml")
                continue;
            const std::string relative = fs::relative(it->path(), _dir).generic_string();
            if (const auto& names = atlasSprites(relative))
                sprites.insert(names->begin(), names->end());
        }
        for (const auto& use : _barePictureUses)
            if (!sprites.count(use.name))
                problem(use.file, use.path, "no atlas has the sprite [" + use.name + "]");
    }

    void checkSprite(const std::string& file, const std::string& path, const std::string& atlas,
                     const std::string& sprite)
    {
        const auto& sprites = atlasSprites(atlas);
        if (_unreadAtlases.count(atlas))
            return;
        if (!sprites)
            problem(file, path, "missing atlas [" + atlas + "]");
        else if (!sprites->count(sprite))
            problem(file, path, "atlas [" + atlas + "] has no sprite [" + sprite + "]");
    }

    /// The sprite names of an atlas, from the description beside its image as the game reads
    /// it; none when either is missing. A description or image that does not read has been
    /// reported as the file's own problem, and then every name of it passes.
    const std::optional<std::set<std::string>>& atlasSprites(const std::string& atlas)
    {
        auto it = _atlases.find(atlas);
        if (it != _atlases.end())
            return it->second;
        std::optional<std::set<std::string>> sprites;
        const std::string stem = atlas.substr(0, atlas.rfind('.'));
        if (exists(stem + ".xml") && exists(stem + ".png")) {
            _unreadAtlases.insert(atlas);
            if (reads(stem + ".xml") && reads(stem + ".png")) {
                _unreadAtlases.erase(atlas);
                sprites.emplace();
                for (const auto& name : this->atlas(stem + ".xml")->getNames())
                    sprites->insert(name);
            }
        }
        return _atlases.emplace(atlas, std::move(sprites)).first->second;
    }

    /// The files of the game's sound archive, named after the archive's folder.
    const std::set<std::string>& soundArchive()
    {
        if (_sounds)
            return *_sounds;
        _sounds.emplace();
        int error = 0;
        zip_t* archive = zip_open((fs::path(_dir) / SOUND_ARCHIVE).c_str(), ZIP_RDONLY, &error);
        if (!archive)
            return *_sounds;
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i)
            if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0))
                _sounds->insert(std::string("sounds/") + name);
        zip_close(archive);
        return *_sounds;
    }

    /// A font description's text when it is there and reads as a bitmap font.
    std::optional<std::string> readFontText(const std::string& relative)
    {
        auto text = readText(fs::path(_dir) / relative);
        if (!text || !reads(relative))
            return std::nullopt;
        return text;
    }

    const Value* fileData(const std::string& relative) const
    {
        for (const auto& [path, data] : _files)
            if (path == relative)
                return &data;
        return nullptr;
    }

    void checkTweakables()
    {
        const Value* file = fileData("data/tweakables.json");
        if (!file)
            return;
        const Value root = file->get("tweakables");
        for (const auto& [path, kind] : TWEAKABLES) {
            Value v = root;
            std::string name = path;
            std::size_t start = 0;
            bool found = true;
            while (true) {
                const auto dot = name.find('.', start);
                const std::string member =
                    name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
                if (!v.isMap() || !v.has(member)) {
                    found = false;
                    break;
                }
                v = v.get(member);
                if (dot == std::string::npos)
                    break;
                start = dot + 1;
            }
            if (!found)
                problem("data/tweakables.json", std::string("tweakables.") + path,
                        std::string("missing; the game reads it as ") + kindName(kind));
            else if (!hasKind(v, kind))
                problem("data/tweakables.json", std::string("tweakables.") + path,
                        std::string("must be ") + kindName(kind));
        }
        const Value blockers = root.get("closedTileTextureLocations");
        for (std::size_t r = 0; blockers.isList() && r < blockers.size(); ++r)
            for (std::size_t c = 0; blockers.at(r).isList() && c < blockers.at(r).size(); ++c)
                checkSprite("data/tweakables.json",
                            "tweakables.closedTileTextureLocations[" + std::to_string(r) + "][" + std::to_string(c) +
                                "]",
                            "textures/shared/board_FX.atf", "tile_blockers_" + blockers.at(r).at(c).toString());
    }

    void checkTextIds()
    {
        const Value* file = fileData("data/en-us.json");
        if (!file)
            return;
        const Value dictionary = file->get("localizationDatabase").get("dictionary");
        auto known = [&](const std::string& id) { return dictionary.isMap() && dictionary.has(id); };
        for (const auto& use : _textIdUses)
            if (!known(use.name))
                problem(use.file, use.path, "unknown text id [" + use.name + "]");
        if (const Value* names = fileData("data/robotNames.json"); names && names->isMap())
            for (const auto& [group, list] : names->asMap())
                for (std::size_t i = 0; list.isList() && i < list.size(); ++i)
                    if (!known(list.at(i).toString()))
                        problem("data/robotNames.json", group + "[" + std::to_string(i) + "]",
                                "unknown text id [" + list.at(i).toString() + "]");
        for (const auto& [path, data] : _files) {
            if (path.rfind("data/worlds/", 0) != 0 || !data.get("worlds").isMap())
                continue;
            for (const auto& [world, record] : data.get("worlds").asMap())
                if (record.get("name").isString() && !known(record.get("name").asString()))
                    problem(path, "worlds." + world + ".name",
                            "unknown text id [" + record.get("name").asString() + "]");
        }
        for (const char* id : START_UP_TEXT_IDS)
            if (!known(id))
                problem("data/en-us.json", "localizationDatabase.dictionary",
                        std::string("missing text id [") + id + "]");
    }

    /// Each bitmap font's description carries the face its range registers and names a page
    /// image beside it.
    void checkFonts()
    {
        const Value* file = fileData("data/fontData.json");
        if (!file)
            return;
        std::vector<std::pair<std::string, Value>> ranges;
        collectRanges(*file, "", ranges);
        static const std::regex page(R"re(<page\s[^>]*file="([^"]*)")re");
        for (const auto& [path, range] : ranges) {
            const std::string fnt = range.get("fntFile").toString();
            const auto text = readText(fs::path(_dir) / fnt);
            // A missing file is its name's problem, one that does not read its own.
            if (!text || !reads(fnt))
                continue;
            const platform::display::BitmapFont font(std::make_shared<platform::display::NullTexture>(1, 1), *text);
            const std::string name = range.get("name").toString();
            if (font.name() != name)
                problem("data/fontData.json", path + ".name",
                        "the font [" + fnt + "] has the face [" + font.name() + "], not [" + name + "]");
            const std::string folder = fs::path(fnt).parent_path().string();
            for (auto p = std::sregex_iterator(text->begin(), text->end(), page); p != std::sregex_iterator(); ++p)
                if (!exists(folder + "/" + (*p)[1].str()))
                    problem(fnt, "font.pages", "missing page image [" + (*p)[1].str() + "]");
        }
    }

    /// Each preloaded particle config names a texture that exists.
    void checkParticles()
    {
        const Value* file = fileData("data/preloadedParticles.json");
        if (!file || !file->isMap())
            return;
        for (const auto& [record, list] : file->asMap())
            for (std::size_t i = 0; list.isList() && i < list.size(); ++i) {
                const std::string pex = list.at(i).toString();
                const auto text = readText(fs::path(_dir) / pex);
                if (!text || !reads(pex))
                    continue;
                const auto config = ParticleConfig::parseChecked(*text);
                if (config->textureName.empty())
                    problem(pex, "particleEmitterConfig.texture", "names no texture");
                else
                    checkAssetName(pex, "particleEmitterConfig.texture", config->textureName);
            }
    }

    /// The size ranges of the font file: every object with a "fntFile".
    static void collectRanges(const Value& v, const std::string& path,
                              std::vector<std::pair<std::string, Value>>& found)
    {
        if (v.isMap()) {
            if (v.has("fntFile") && v.get("fntFile").isString())
                found.emplace_back(path, v);
            for (const auto& [key, child] : v.asMap())
                collectRanges(child, path.empty() ? key : path + "." + key, found);
        } else if (v.isList()) {
            for (std::size_t i = 0; i < v.size(); ++i)
                collectRanges(v.at(i), path + "[" + std::to_string(i) + "]", found);
        }
    }

    /// Every layout file under layouts/ is filed through the store; each layout is then
    /// preloaded, which fails for a layout it names that no file defines.
    void checkLayouts()
    {
        std::vector<std::string> files;
        const fs::path root = fs::path(_dir) / "layouts";
        std::error_code ec;
        if (fs::is_directory(root, ec))
            for (const auto& entry : fs::recursive_directory_iterator(root, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".json")
                    files.push_back(fs::relative(entry.path(), _dir).generic_string());
        std::sort(files.begin(), files.end());
        std::vector<std::pair<std::string, std::string>> layouts;
        for (const auto& relative : files) {
            std::vector<std::string> names;
            try {
                names = tindrel::data::DataFile::add(_dir + "/" + relative,
                                                     tindrel::data::parser::StaticDataJSONParser::parserClass(),
                                                     {{"", StaticDataClass::of<tindrel::data::LayoutData>()}});
            } catch (const platform::runtime::Error& e) {
                problem(relative, "", e.what());
                continue;
            }
            for (const auto& name : names)
                layouts.emplace_back(relative, name);
            if (auto data = plainJson(relative)) {
                walk(relative, "", *data);
                for (const auto& name : names)
                    _layoutRecords.emplace(name, std::make_pair(relative, data->get(name)));
            }
        }
        std::set<std::string> defined;
        for (const auto& [file, name] : layouts)
            defined.insert(name);
        for (const auto& [file, name] : layouts) {
            try {
                tindrel::core::LayoutManager::instance().preload(&loaded, {}, {Value(name)});
            } catch (const platform::runtime::Error& e) {
                problem(file, name, std::string("cannot be preloaded: ") + e.what());
            }
        }
        tindrel::core::LayoutManager::instance().dispose();
        for (const auto& use : _layoutUses)
            if (!defined.count(use.name))
                problem(use.file, use.path, "unknown layout [" + use.name + "]");
    }

    /// Each overlay the battle puts on has the two children it stretches, and a pulse gives its
    /// alpha range as two numbers.
    void checkOverlays()
    {
        for (const char* name : BATTLE_OVERLAYS) {
            const auto found = _layoutRecords.find(name);
            if (found == _layoutRecords.end())
                continue; // reported as an unknown layout
            const auto& [file, record] = found->second;
            const Value root = record.get("layout");
            const Value items = root.get("items");
            for (const char* child : {"bgQuad", "effectSprite"}) {
                bool present = false;
                for (std::size_t i = 0; items.isList() && i < items.size(); ++i)
                    present = present || items.at(i).get("id").toString() == child;
                if (!present)
                    problem(file, std::string(name) + ".layout.items",
                            std::string("the overlay has no child [") + child + "]");
            }
            const Value pulse = root.get("animationEffect");
            if (pulse.isMap() && pulse.get("name").toString() == "pulse" &&
                !(pulse.get("min").isNumber() && pulse.get("max").isNumber()))
                problem(file, std::string(name) + ".layout.animationEffect", "a pulse needs a number min and max");
        }
    }

    /// Each region of the world files is drawn by a region map consistent with its nodes and paths.
    void checkWorldRegions()
    {
        std::vector<std::pair<std::string, Value>> worldFiles;
        for (const auto& [path, data] : _files)
            if (path.rfind("data/worlds/", 0) == 0)
                worldFiles.emplace_back(path, data);
        const auto record = [this](const std::string& name) -> const std::pair<std::string, Value>* {
            const auto found = _layoutRecords.find(name);
            return found == _layoutRecords.end() ? nullptr : &found->second;
        };
        for (const auto& p : tools::checkRegions(worldFiles, record))
            problem(p.file, p.path, p.what);
    }

    struct Use {
        std::string file;
        std::string path;
        std::string name;
    };

    std::string _dir;
    std::optional<std::string> _key;
    std::vector<std::pair<std::string, Value>> _files;
    std::vector<Use> _textIdUses;
    std::vector<Use> _classUses;
    std::vector<Use> _layoutUses;
    std::vector<Use> _barePictureUses;
    std::vector<Use> _fontUses;
    std::map<std::string, std::pair<std::string, Value>> _layoutRecords; // file and record by layout name
    std::map<std::string, std::optional<std::set<std::string>>> _atlases;
    std::set<std::string> _unreadAtlases; // atlases whose description or image does not read
    std::map<std::string, bool> _reads;   // whether each file read, by its path in the folder
    std::optional<std::set<std::string>> _sounds;
    std::vector<std::string> _problems;
};

} // namespace

int runContentCommand(const ContentOptions& options)
{
    const std::optional<std::string>& settingsFile = options.settingsFile;
    const std::string& dir = options.dir;
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "rivetfall-tool content: %s is not a folder\n", dir.c_str());
        return 1;
    }
    std::optional<std::string> key;
    try {
        key = tools::settingsKey(settingsFile.value_or(dir + "/settings.json"), settingsFile.has_value());
    } catch (const platform::runtime::Error& e) {
        std::fprintf(stderr, "rivetfall-tool content: %s\n", e.what());
        return 1;
    }

    // The store's log lines would echo every record to standard error.
    tindrel::utils::Debugger::enabled = false;
    const tools::ContentProperties properties(key);
    tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorAndroid>());
    // The missions played report their quests against the stored worlds, as in the game.
    rivetfall::analytics::MissionQuestChain::useStoredWorlds();
    struct Teardown {
        ~Teardown()
        {
            rivetfall::analytics::MissionQuestChain::setWorldMissionCount(nullptr);
            tindrel::analytics::AnalyticsManager::dispose();
            tindrel::core::LayoutManager::instance().dispose();
            tindrel::data::StaticDataManager::dispose();
            tindrel::Engine::setObjectConstructor(nullptr);
        }
    } teardown;

    const auto problems = ContentCheck(dir, key).run();
    for (const auto& line : problems)
        std::printf("%s\n", line.c_str());
    std::printf("%zu %s\n", problems.size(), problems.size() == 1 ? "problem" : "problems");
    return problems.empty() ? 0 : 1;
}
