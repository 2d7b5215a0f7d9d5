// libFuzzer target for the data-file reader: marker detection, inflate, decryption, JSON
// parsing and record building, as the static-data store runs them on a loaded file. Every
// input must end in records or in an engine error; anything else (a crash, a sanitizer
// report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/encryption/TindrelEncryption.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

// The key the seed corpus was written with (fuzz/make_corpus.py); a test value, not the game's.
constexpr const char* FUZZ_KEY = "FuzzKey0123456789abc";

using platform::runtime::ByteArray;
using tindrel::data::StaticDataClass;
using tindrel::data::StaticDataManager;
using tindrel::data::encryption::TindrelEncryption;

void throughTheStore(const std::vector<std::uint8_t>& input, bool compressed)
{
    // The store reads the key from the engine settings, as in the game.
    platform::runtime::NativeStage stage(1, 1);
    tindrel::TindrelProperties settings(false, &stage);
    settings.encryptedDataFileKey = FUZZ_KEY;
    settings.encryptedDataFilesCompressed = compressed;
    tindrel::Engine::setProperties(&settings);
    auto& store = StaticDataManager::instance();
    ByteArray bytes(input);
    try {
        store.addStaticData(bytes, tindrel::data::parser::StaticDataJSONParser::parserClass(),
                            {{"", StaticDataClass::of<tindrel::data::StaticData>()},
                             {"records", StaticDataClass::of<tindrel::data::StaticData>()}});
    } catch (const platform::runtime::Error&) {
    }
    StaticDataManager::dispose();
    tindrel::Engine::setProperties(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tindrel::utils::Debugger::enabled = false;
    const std::vector<std::uint8_t> input(data, data + size);
    throughTheStore(input, true);
    throughTheStore(input, false);

    // The envelope without marker or compression, and detection at a read position past 0.
    ByteArray bytes(input);
    try {
        static_cast<void>(TindrelEncryption::decryptBytes(bytes, FUZZ_KEY, false, false));
    } catch (const platform::runtime::Error&) {
    }
    if (size > 1) {
        bytes.setPosition(1);
        try {
            static_cast<void>(TindrelEncryption::checkForSignature(bytes));
        } catch (const platform::runtime::Error&) {
        }
        if (bytes.position() != 1)
            __builtin_trap();
    }
    return 0;
}
