/*
 * Checks how a settings file becomes game settings: read takes it from disk, fromValue checks the
 * parsed value, and applyTo copies it into the records. Wrong types and lengths are refused in
 * fromValue, before any record is touched, with a message that names the setting and its source.
 */
#include "app/SettingsFile.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "tindrel/TindrelProperties.hpp"

using app::SettingsFile;
using platform::runtime::DataError;
using platform::runtime::Value;
using testing::HasSubstr;
using testing::Not;

TEST(SettingsFileTest, AppliesKeysAndSecretsToTheSettings)
{
    // Declared before the settings record, which keeps its address.
    platform::runtime::NativeStage stage(100, 100);
    tindrel::TindrelProperties p(true, &stage);
    SettingsFile::fromValue(Value::parse(R"({"encryptedDataFileKey":"k123","tallyraUrl":"http://h/api/events/",
        "tallyraAppSecret":"s","chartBoostAppId":"id","billingPublicKey":"pk","disableATFTextures":true})"),
                            "test")
        .applyTo(p);
    EXPECT_EQ(p.encryptedDataFileKey, "k123");
    EXPECT_EQ(p.tallyraUrl, "http://h/api/events/");
    EXPECT_EQ(p.tallyraAppSecret, "s");
    EXPECT_EQ(p.gameSettings.get("chartBoostAppId"), Value("id"));
    // Billing values go into their own map under another key: billingPublicKey becomes publicKey.
    // The list of one-time purchases is added empty although the file does not mention it.
    EXPECT_EQ(p.purchasesSetupData.get("publicKey"), Value("pk"));
    EXPECT_EQ(p.purchasesSetupData.get("oneTimePurchaseSkus"), Value::list());
    EXPECT_TRUE(p.disableATFTextures);
}

TEST(SettingsFileTest, TheRemoteStoreAndDebugModeComeFromTheFileWhenItNamesThem)
{
    platform::runtime::NativeStage stage(100, 100);
    tindrel::TindrelProperties named(true, &stage);
    SettingsFile::fromValue(Value::parse(R"({"remoteStorageBaseUrl":"https://store.example/rf/","debugMode":true})"),
                            "test")
        .applyTo(named);
    EXPECT_EQ(named.gameSettings.get("remoteStorageBaseUrl"), Value("https://store.example/rf/"));
    EXPECT_TRUE(named.debugMode);

    // A fresh record, so that values from the first file cannot hide a setting that was wrongly
    // filled in.
    tindrel::TindrelProperties unnamed(true, &stage);
    SettingsFile::fromValue(Value::parse("{}"), "test").applyTo(unnamed);
    EXPECT_FALSE(unnamed.gameSettings.has("remoteStorageBaseUrl"));
    EXPECT_FALSE(unnamed.debugMode);

    // The second argument of fromValue is the source name that appears in the message, here "t".
    // The message names the expected type but does not repeat the value.
    EXPECT_THAT([] { SettingsFile::fromValue(Value::parse(R"({"remoteStorageBaseUrl": 5})"), "t"); },
                testing::ThrowsMessage<DataError>(testing::StrEq("The setting [remoteStorageBaseUrl] in [t] must be a text.")));
    EXPECT_THAT([] { SettingsFile::fromValue(Value::parse(R"({"debugMode": "yes"})"), "t"); },
                testing::ThrowsMessage<DataError>(testing::StrEq("The setting [debugMode] in [t] must be true or false.")));
}

TEST(SettingsFileTest, TheGameBehavesAsMobileOnlyWhenTheFileTurnsItOn)
{
    for (const auto& [json, mobile] : std::vector<std::pair<std::string, bool>>{
             {"{}", false}, {R"({"mobile": false})", false}, {R"({"mobile": true})", true}})
        EXPECT_EQ(SettingsFile::fromValue(Value::parse(json), "t").mobile(), mobile) << json;
    // A number is not taken for a boolean, so 1 is refused and does not count as true.
    EXPECT_THAT([] { SettingsFile::fromValue(Value::parse(R"({"mobile": 1})"), "t"); },
                testing::ThrowsMessage<DataError>(testing::StrEq("The setting [mobile] in [t] must be true or false.")));
}

TEST(SettingsFileTest, BadFilesFailWithoutShowingTheirContent)
{
    const auto dir = std::filesystem::temp_directory_path() / "rivetfall-settings-test";
    std::filesystem::create_directories(dir);
    const auto bad = dir / "bad.json";
    // Broken on purpose after a complete key, so the parser has already seen the secret when it
    // fails and could quote it in its message.
    std::ofstream(bad) << R"({"encryptedDataFileKey": "secretvalue", )";
    // Caught by hand because two things are checked on one message: it says what is wrong, and it
    // leaves out the file's content.
    try {
        SettingsFile::read(bad.string());
        FAIL() << "a malformed file was accepted";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("is not valid JSON"));
        EXPECT_THAT(e.what(), Not(HasSubstr("secretvalue")));
    }
    EXPECT_THROW(SettingsFile::read((dir / "missing.json").string()), DataError);
    EXPECT_THROW(SettingsFile::fromValue(Value::parse(R"({"encryptedDataFileKey": 5})"), "t"), DataError);
    // The top level has to be a map; a list is refused even when it is empty.
    EXPECT_THROW(SettingsFile::fromValue(Value::list(), "t"), DataError);
    EXPECT_THROW(SettingsFile::fromValue(Value::parse(R"({"disableATFTextures": "yes"})"), "t"), DataError);
    std::filesystem::remove_all(dir);
}

TEST(SettingsFileTest, AKeyLongerThanTheCipherTakesIsRefusedWhenTheSettingsAreRead)
{
    const auto withKey = [](std::size_t length) {
        return Value::map({{"encryptedDataFileKey", std::string(length, 'k')}});
    };
    // 56 bytes is the longest key accepted and 57 the first one refused, so the limit is tested on
    // both sides.
    EXPECT_NO_THROW(SettingsFile::fromValue(withKey(56), "t"));
    for (const std::size_t length : {std::size_t{57}, std::size_t{100}})
        EXPECT_THAT([&] { SettingsFile::fromValue(withKey(length), "t"); },
                    testing::ThrowsMessage<DataError>(
                        testing::StrEq("The setting [encryptedDataFileKey] in [t] must be 1 to 56 bytes long.")));
}

TEST(SettingsFileTest, AFolderATooLargeOrADeeplyNestedFileIsRefusedByName)
{
    const auto dir = std::filesystem::temp_directory_path() / "rivetfall-settings-nesting-test";
    std::filesystem::create_directories(dir);
    // A folder can exist and even be opened on some systems, so it needs a message of its own.
    EXPECT_THAT([&] { SettingsFile::read(dir.string()); },
                testing::ThrowsMessage<DataError>(
                    testing::StrEq("The settings file [" + dir.string() + "] cannot be read: it is a folder.")));
    // Sparse: 1.5 GB on no disk, refused by its size before any of it is read.
    const auto huge = dir / "huge.json";
    // Starts with valid settings, so the size is the first thing wrong with it. 1536 * 1024 * 1024
    // gives the 1610612736 bytes in the message, against a limit of 1024 * 1024 = 1048576.
    std::ofstream(huge) << R"({"encryptedDataFileKey": "k"})";
    std::filesystem::resize_file(huge, 1536ull * 1024 * 1024);
    EXPECT_THAT([&] { SettingsFile::read(huge.string()); },
                testing::ThrowsMessage<DataError>(testing::StrEq(
                    "The settings file [" + huge.string() +
                    "] cannot be read: it is 1610612736 bytes, more than the 1048576 a settings file may have.")));
    const auto deep = dir / "deep.json";
    // The brackets are balanced and the file has 60000 bytes, well under the size limit, so it is
    // the depth of 30000 that gets it refused. It must end in an ordinary error and not exhaust
    // the stack.
    std::ofstream(deep) << std::string(30000, '[') << std::string(30000, ']');
    EXPECT_THAT([&] { SettingsFile::read(deep.string()); },
                testing::ThrowsMessage<DataError>(testing::StrEq("The settings file [" + deep.string() + "] is not valid JSON.")));
    std::filesystem::remove_all(dir);
}
