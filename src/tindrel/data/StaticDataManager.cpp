/*
 * Turns the bytes of data files into records and keeps them in buckets by record class.
 * addStaticData takes a file through parseBytes, which decrypts if needed, decodes the text to
 * UTF-8 and runs the parser, then builds the records each attribute asks for. Lookups go through
 * getAll and scan a bucket in order of arrival. The single store lives in storage(), which
 * instance() fills on demand and dispose() empties.
 */
#include "tindrel/data/StaticDataManager.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/encryption/TindrelEncryption.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::data {

using platform::runtime::ByteArray;
using platform::runtime::Error;
using platform::runtime::Value;
using tindrel::data::encryption::TindrelEncryption;
using tindrel::utils::Debugger;

namespace {

// Holding the pointer in one function lets instance() and dispose() work on the same store and
// creates it on first use, not at program start.
std::unique_ptr<StaticDataManager>& storage()
{
    static std::unique_ptr<StaticDataManager> store;
    return store;
}

// Encodes one code point in one to four bytes, six bits in each byte after the first: 0xE9 becomes
// C3 A9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads two bytes at a time from the given offset, which skips the byte-order mark; a single byte
// left at the end is ignored.
std::string utf16ToUtf8(const std::vector<std::uint8_t>& b, std::size_t from, bool bigEndian)
{
    std::string out;
    auto unit = [&](std::size_t i) {
        return bigEndian ? static_cast<char16_t>((b[i] << 8) | b[i + 1]) : static_cast<char16_t>((b[i + 1] << 8) | b[i]);
    };
    std::size_t i = from;
    while (i + 1 < b.size()) {
        const char16_t u = unit(i);
        i += 2;
        // A high and a low surrogate form one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. Without a low one after it, only the first unit is consumed and the
        // next is decoded on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < b.size()) {
            const char16_t low = unit(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            appendUtf8(out, 0xFFFD); // an unpaired surrogate
        else
            appendUtf8(out, u);
    }
    return out;
}

/// The file's text: UTF-8, unless a byte-order mark at the start names another encoding.
std::string decodeText(const ByteArray& bytes)
{
    const auto& b = bytes.bytes();
    // The mark is cut off so that the parser does not meet it as the first character of the text.
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return std::string(b.begin() + 3, b.end());
    if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return utf16ToUtf8(b, 2, true);
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return utf16ToUtf8(b, 2, false);
    return bytes.toString();
}

} // namespace

StaticDataManager& StaticDataManager::instance()
{
    auto& store = storage();
    if (!store)
        store = std::make_unique<StaticDataManager>(Token{});
    return *store;
}

void StaticDataManager::dispose()
{
    storage().reset();
}

Value StaticDataManager::parseBytes(ByteArray& bytes, const parser::StaticDataParserClass& parserClass,
                                   const std::string& source) const
{
    // Declared outside the block because the text pointer may refer to it until the parse below; a
    // file that is not decrypted is read in place without a copy.
    ByteArray plain;
    ByteArray* text = &bytes;
    const TindrelProperties* settings = Engine::properties();
    if (settings && settings->encryptedDataFileKey && TindrelEncryption::checkForSignature(bytes)) {
        // The marker was just seen, so decryption gives bytes or throws.
        plain = *TindrelEncryption::decryptBytes(bytes, *settings->encryptedDataFileKey, true,
                                                 settings->encryptedDataFilesCompressed);
        text = &plain;
    }
    if (!parserClass)
        throw Error("Static data without a parser class is not supported.");
    return parserClass()->parse(decodeText(*text), source);
}

void StaticDataManager::add(const StaticDataAttributes& attributes, const std::string& name, const Value& value,
                            std::vector<std::string>& names)
{
    // Indexing creates the bucket on first use. The name is listed only after the record is built,
    // so a throwing constructor leaves neither a record nor a name behind.
    _staticData[attributes.type.id()].push_back(attributes.type.create(name, value));
    names.push_back(name);
}

std::vector<std::string> StaticDataManager::addStaticData(ByteArray& bytes,
                                                          const parser::StaticDataParserClass& parserClass,
                                                          const std::vector<StaticDataAttributes>& attributes,
                                                          const std::string& source)
{
    const Value root = parseBytes(bytes, parserClass, source);
    std::vector<std::string> names;
    // Each attribute walks the same parsed root, so one member can yield records of several
    // classes, and its names are then returned once per class.
    for (const auto& attribute : attributes) {
        const bool wholeRoot = attribute.key.empty();
        if (!wholeRoot)
            Debugger::log(this, "Adding static data [" + attribute.key + "] for: " + attribute.type.textForm());
        // From here on the name means the value to walk, no longer the file name. A value that is
        // neither a map nor a list adds no records.
        const Value source = wholeRoot ? root : root.get(attribute.key);
        auto logMember = [&](const std::string& name) {
            if (wholeRoot)
                Debugger::log(this, "Adding static data [" + name + "] for: " + attribute.type.textForm());
        };
        if (source.isMap()) {
            // A snapshot of the members: a record's constructor sees the shared data and must
            // not be able to disturb this walk.
            const std::vector<platform::runtime::ValueMap::Entry> members(source.asMap().begin(), source.asMap().end());
            for (const auto& [name, value] : members) {
                logMember(name);
                add(attribute, name, value, names);
            }
        } else if (source.isList()) {
            const platform::runtime::ValueList items = source.asList();
            for (std::size_t i = 0; i < items.size(); ++i) {
                // List entries have no names, so their position serves as key: "0", "1" and so on.
                const std::string name = std::to_string(i);
                logMember(name);
                add(attribute, name, items[i], names);
            }
        }
    }
    return names;
}

void StaticDataManager::addParsedStaticData(const StaticDataClass& type, std::shared_ptr<StaticData> record)
{
    _staticData[type.id()].push_back(std::move(record));
}

std::shared_ptr<StaticData> StaticDataManager::getStaticData(const StaticDataClass& type, const std::string& key) const
{
    if (const Bucket* bucket = getAll(type)) {
        // The first match wins, so a record added later under the same key stays hidden until the
        // earlier one is removed.
        for (const auto& record : *bucket)
            if (record->key() == key)
                return record;
    }
    throw Error("getStaticData(..): Failed getting static data for " + type.textForm() + ": " + key);
}

bool StaticDataManager::hasStaticData(const StaticDataClass& type, const std::string& key) const
{
    const Bucket* bucket = getAll(type);
    return bucket && std::any_of(bucket->begin(), bucket->end(), [&](const auto& r) { return r->key() == key; });
}

// The pointer stays good while other classes gain buckets, because the map does not move its
// values, but adding to or removing from this bucket can invalidate iterators into it.
const StaticDataManager::Bucket* StaticDataManager::getAll(const StaticDataClass& type) const
{
    const auto it = _staticData.find(type.id());
    return it == _staticData.end() ? nullptr : &it->second;
}

std::optional<StaticDataManager::Bucket> StaticDataManager::getAllAsArray(const StaticDataClass& type) const
{
    // The copy shares the records but not the list, so a caller can add or remove records in the
    // store while walking it.
    if (const Bucket* bucket = getAll(type))
        return *bucket;
    return std::nullopt;
}

void StaticDataManager::removeStaticData(const StaticDataClass& type, const std::shared_ptr<StaticData>& record)
{
    const auto it = _staticData.find(type.id());
    if (it == _staticData.end())
        return;
    auto& bucket = it->second;
    // Compares the pointers, not the keys, so another record of the same key is left alone. A
    // bucket that becomes empty stays in the map, and getAll then returns an empty bucket instead
    // of null.
    const auto found = std::find(bucket.begin(), bucket.end(), record);
    if (found != bucket.end())
        bucket.erase(found);
}

} // namespace tindrel::data
