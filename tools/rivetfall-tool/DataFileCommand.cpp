#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/FontData.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/data/ParticleData.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/encryption/TindrelEncryption.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/utils/Debugger.hpp"

// rivetfall-tool datafile encrypt|decrypt|dump [--key-file FILE] [--no-compress] [--reproducible]
//                         [--attribute KEY] [--class NAME] IN OUT
// encrypt: a JSON file into the encrypted data-file form; decrypt: back to the exact JSON
// text (--reproducible takes the IV from the content, so a build writes the same file every
// time); dump: one line per record the static-data store builds from IN ("key<TAB>[class X]").
// OUT "-" is standard output. The key is read from the key file (its first line) and is never
// printed.

using platform::runtime::ByteArray;
using tindrel::data::StaticDataClass;
using tindrel::data::encryption::TindrelEncryption;

namespace {

/// A failure the command reports in one line and ends with status 1.
struct Failure {
    std::string message;
};

/// A key file holds one short line; anything near this size is not one.
constexpr platform::runtime::SizeLimit KEY_FILE{"a key file", 64 * 1024};

std::string readFile(const std::string& path, const char* what)
{
    try {
        return platform::runtime::LocalFile::read(path, KEY_FILE);
    } catch (const platform::runtime::LocalFile::Unreadable& e) {
        throw Failure{std::string("cannot read ") + what + " " + path + ": " + e.reason()};
    }
}

/// The key: the key file's first line, without its line ending.
std::string readKey(const std::string& path)
{
    std::string key = readFile(path, "key file");
    const auto end = key.find_first_of("\r\n");
    if (end != std::string::npos)
        key.resize(end);
    if (key.empty())
        throw Failure{"the key file " + path + " holds no key"};
    return key;
}

/// Writes next to the destination and renames, so a failed run leaves no partial file.
void writeOutput(const std::string& path, const std::string& content)
{
    if (path == "-") {
        std::fwrite(content.data(), 1, content.size(), stdout);
        std::fflush(stdout);
        return;
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
        if (!f)
            throw Failure{"cannot write " + temporary};
        f.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!f)
            throw Failure{"cannot write " + temporary};
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw Failure{"cannot write " + path};
    }
}

std::optional<StaticDataClass> recordClassNamed(const std::string& name)
{
    for (const auto& c : {StaticDataClass::of<tindrel::data::StaticData>(),
                          StaticDataClass::of<tindrel::data::LocalizationData>(),
                          StaticDataClass::of<tindrel::data::FontData>(),
                          StaticDataClass::of<tindrel::data::ParticleData>()})
        if (c.name() == name)
            return c;
    return std::nullopt;
}

void requireJson(const std::string& text, const std::string& what)
{
    try {
        static_cast<void>(platform::runtime::Value::parse(text, platform::runtime::SizeLimit::DATA_FILE));
    } catch (const platform::runtime::DataError&) {
        throw Failure{what};
    }
}

int run(const DataFileOptions& o)
{
    ByteArray bytes;
    try {
        bytes = tindrel::data::DataFile::read(o.in);
    } catch (const platform::runtime::DataError& e) {
        throw Failure{e.what()};
    }
    const std::string input = bytes.toString();

    if (o.mode == "encrypt") {
        requireJson(input, "The data file [" + o.in + "] is not valid: " +
                               tindrel::data::parser::StaticDataJSONParser::PARSE_ERROR);
        const std::string key = readKey(*o.keyFile);
        writeOutput(o.out, TindrelEncryption::encryptBytes(
                                     bytes, key, true, o.compress,
                                     o.reproducible ? TindrelEncryption::Iv::FromContent : TindrelEncryption::Iv::Random).toString());
        return 0;
    }

    bool encrypted = false;
    try {
        encrypted = bytes.length() >= 2 && TindrelEncryption::checkForSignature(bytes);
    } catch (const platform::runtime::Error& e) {
        throw Failure{"The data file [" + o.in + "] is not valid: " + e.what()};
    }
    if (o.mode == "decrypt") {
        if (!encrypted)
            throw Failure{o.in + " is not an encrypted data file"};
        const std::string key = readKey(*o.keyFile);
        std::string plain;
        try {
            plain = TindrelEncryption::decryptBytes(bytes, key, true, o.compress)->toString();
        } catch (const platform::runtime::Error& e) {
            throw Failure{"cannot decrypt " + o.in + ": " + e.what()};
        }
        // Wrong content may end in valid padding by chance; never pass garbage on as data.
        requireJson(plain, "cannot decrypt " + o.in + ": the result is not JSON (wrong key or damaged file)");
        writeOutput(o.out, plain);
        return 0;
    }

    const auto type = recordClassNamed(o.recordClass);
    if (!type)
        throw Failure{"unknown record class " + o.recordClass};
    if (encrypted && !o.keyFile)
        throw Failure{o.in + " is encrypted; give --key-file"};
    // The store reads the data-file key from the engine settings, as in the game.
    platform::runtime::NativeStage stage(1, 1);
    tindrel::TindrelProperties settings(false, &stage);
    if (o.keyFile)
        settings.encryptedDataFileKey = readKey(*o.keyFile);
    settings.encryptedDataFilesCompressed = o.compress;
    tindrel::Engine::setProperties(&settings);
    struct Teardown {
        ~Teardown()
        {
            tindrel::data::StaticDataManager::dispose();
            tindrel::Engine::setProperties(nullptr);
        }
    } teardown;
    std::vector<std::string> names;
    try {
        names = tindrel::data::StaticDataManager::instance().addStaticData(
            bytes, tindrel::data::parser::StaticDataJSONParser::parserClass(), {{o.attribute, *type}}, o.in);
    } catch (const platform::runtime::Error& e) {
        throw Failure{"The data file [" + o.in + "] is not valid: " + e.what()};
    }
    std::string listing;
    for (const auto& name : names)
        listing += name + "\t" + type->textForm() + "\n";
    writeOutput(o.out, listing);
    return 0;
}

} // namespace

int runDataFileCommand(const DataFileOptions& options)
{
    // The store's log lines would echo whole files to standard error.
    tindrel::utils::Debugger::enabled = false;
    try {
        return run(options);
    } catch (const Failure& f) {
        std::fprintf(stderr, "rivetfall-tool datafile: %s\n", f.message.c_str());
        return 1;
    }
}
