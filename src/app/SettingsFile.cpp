/*
 * Turns a JSON settings file into a checked record and copies its members into the engine's
 * properties. read loads and parses the text, then hands it to fromValue, which checks types and
 * the key's length once, so that applyTo and mobile can convert members without checking again.
 * Members that are absent leave the engine's values alone. mobile is asked first, since the
 * properties that applyTo fills are constructed with its answer.
 */
#include "app/SettingsFile.hpp"

#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/encryption/TindrelEncryption.hpp"

namespace app {

using platform::runtime::DataError;
using platform::runtime::Value;

namespace {
// The members that must be texts if present. A new text setting needs an entry here as well as a
// line in applyTo, whose toString does no type check of its own.
const char* const TEXT_MEMBERS[] = {"encryptedDataFileKey", "tallyraUrl",   "tallyraAppSecret", "chartBoostAppId",
                                    "chartBoostAppSecret",  "gameRatingURL", "billingPublicKey", "comment",
                                    "remoteStorageBaseUrl"};
} // namespace

SettingsFile SettingsFile::read(const std::string& path)
{
    using platform::runtime::LocalFile;
    using platform::runtime::SizeLimit;
    std::string text;
    try {
        text = LocalFile::read(path, SizeLimit::SETTINGS_FILE);
    } catch (const LocalFile::Unreadable& e) {
        // Rethrown as DataError, so a caller handles one type for an unreadable file and for bad
        // content.
        throw DataError("The settings file [" + path + "] cannot be read: " + e.reason() + ".");
    }
    Value settings;
    try {
        settings = Value::parse(text, SizeLimit::SETTINGS_FILE);
    } catch (const DataError&) {
        // The parser's message may quote the file's text, which holds secrets.
        throw DataError("The settings file [" + path + "] is not valid JSON.");
    }
    return fromValue(settings, path);
}

// `source` serves only to name the origin in messages. Members with unknown names are accepted
// without a word.
SettingsFile SettingsFile::fromValue(const Value& settings, const std::string& source)
{
    if (!settings.isMap())
        throw DataError("The settings file [" + source + "] must hold an object.");
    for (const char* member : TEXT_MEMBERS)
        if (settings.has(member) && !settings.get(member).isString())
            throw DataError("The setting [" + std::string(member) + "] in [" + source + "] must be a text.");
    // Strictly booleans: a 1 or the text "true" is refused.
    for (const char* member : {"disableATFTextures", "debugMode", "mobile"})
        if (settings.has(member) && !settings.get(member).isBool())
            throw DataError("The setting [" + std::string(member) + "] in [" + source + "] must be true or false.");
    // Checked here rather than at the first encrypted file, which may be long after start-up.
    if (settings.has("encryptedDataFileKey")) {
        // size() counts bytes, not characters, so a key with non-ASCII letters reaches the limit
        // sooner than its length on screen suggests.
        const std::size_t length = settings.get("encryptedDataFileKey").asString().size();
        if (length > tindrel::data::encryption::TindrelEncryption::MAX_KEY_LENGTH)
            throw DataError("The setting [encryptedDataFileKey] in [" + source + "] must be 1 to 56 bytes long.");
    }
    SettingsFile file;
    file._settings = settings;
    return file;
}

// Overwrites what the properties already hold, so it has to come after the defaults have been
// filled in for the file to win.
void SettingsFile::applyTo(tindrel::TindrelProperties& p) const
{
    const auto text = [&](const char* name) { return _settings.get(name).toString(); };
    // An empty key counts as none and the engine keeps the one it has. The other texts are written
    // even when empty, so an empty tallyraUrl does replace an earlier address.
    if (_settings.has("encryptedDataFileKey") && !text("encryptedDataFileKey").empty())
        p.encryptedDataFileKey = text("encryptedDataFileKey");
    if (_settings.has("tallyraUrl"))
        p.tallyraUrl = text("tallyraUrl");
    if (_settings.has("tallyraAppSecret"))
        p.tallyraAppSecret = text("tallyraAppSecret");
    for (const char* name : {"chartBoostAppId", "chartBoostAppSecret", "gameRatingURL", "remoteStorageBaseUrl"})
        if (_settings.has(name))
            p.gameSettings.set(name, text(name));
    // Content that ships its ".atf" textures as PNG files of the same stem turns this on.
    if (_settings.has("disableATFTextures"))
        p.disableATFTextures = _settings.get("disableATFTextures").asBool();
    // A development or test build that takes a plain-http store on the loopback address.
    if (_settings.has("debugMode"))
        p.debugMode = _settings.get("debugMode").asBool();
    if (_settings.has("billingPublicKey")) {
        // Purchase data that is already a map keeps its other members and only gains or replaces
        // the public key; otherwise a new map starts with an empty list of products.
        if (!p.purchasesSetupData.isMap())
            p.purchasesSetupData = Value::map({{"oneTimePurchaseSkus", Value::list()}});
        p.purchasesSetupData.set("publicKey", text("billingPublicKey"));
    }
}

bool SettingsFile::mobile() const
{
    return _settings.has("mobile") && _settings.get("mobile").asBool();
}

} // namespace app
