#pragma once
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/ByteArray.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/StaticDataAttributes.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/parser/IStaticDataParser.hpp"

namespace tindrel::data {

/// The static-data store: every record of the game's data files, one bucket per record class,
/// each bucket in the order its records were added. Keys need not be unique; lookups scan a
/// bucket from its start and take the first record of the key. The store owns its records
/// (shared with whoever looks them up) and never changes them.
///
/// Encrypted data files are recognised by their marker and decrypted before parsing when the
/// engine settings hold a data-file key (encryptedDataFileKey, with encryptedDataFilesCompressed
/// telling whether bodies are compressed). The settings are read for every file, so a store
/// made after dispose() reads encrypted files as the first did; the key is never logged.
class StaticDataManager {
    struct Token {};

public:
    using Bucket = std::vector<std::shared_ptr<StaticData>>;

    explicit StaticDataManager(Token) {}

    /// The store, created empty on first use.
    static StaticDataManager& instance();
    /// Drops every bucket and the store itself; the next instance() is a new, empty store.
    /// References to the old store and to its buckets are invalid afterwards.
    static void dispose();

    /// Decrypts the bytes if needed (no settings, or no key in them: every file is used as it
    /// is), parses them and files one record per member named by each
    /// attribute, in attribute order. Returns the member names that became records, in order.
    /// Errors of decryption, parsing or a record class's constructor pass to the caller; records
    /// added before a constructor's error stay. `source` names the file in the parser's log lines.
    std::vector<std::string> addStaticData(platform::runtime::ByteArray& bytes,
                                           const parser::StaticDataParserClass& parserClass,
                                           const std::vector<StaticDataAttributes>& attributes,
                                           const std::string& source = {});
    /// Appends a record built elsewhere to the bucket of that class.
    void addParsedStaticData(const StaticDataClass& type, std::shared_ptr<StaticData> record);

    /// The first record of that key; throws Error when the bucket has none.
    std::shared_ptr<StaticData> getStaticData(const StaticDataClass& type, const std::string& key) const;
    bool hasStaticData(const StaticDataClass& type, const std::string& key) const;
    bool doesStaticDataExist(const StaticDataClass& type, const std::string& key) const
    {
        return hasStaticData(type, key);
    }
    /// The bucket itself (live), or null when the class has no bucket yet.
    const Bucket* getAll(const StaticDataClass& type) const;
    /// A copy of the bucket, or none when the class has no bucket yet.
    std::optional<Bucket> getAllAsArray(const StaticDataClass& type) const;
    /// Removes that very record from the bucket; nothing when it is not there.
    void removeStaticData(const StaticDataClass& type, const std::shared_ptr<StaticData>& record);

    // Typed forms of the lookups.
    template <class T>
    std::shared_ptr<T> getStaticData(const std::string& key) const
    {
        return std::dynamic_pointer_cast<T>(getStaticData(StaticDataClass::of<T>(), key));
    }
    template <class T>
    bool hasStaticData(const std::string& key) const
    {
        return hasStaticData(StaticDataClass::of<T>(), key);
    }
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> getAllAsArray() const
    {
        const Bucket* bucket = getAll(StaticDataClass::of<T>());
        if (!bucket)
            return std::nullopt;
        std::vector<std::shared_ptr<T>> out;
        out.reserve(bucket->size());
        for (const auto& record : *bucket)
            if (auto typed = std::dynamic_pointer_cast<T>(record))
                out.push_back(std::move(typed));
        return out;
    }

private:
    platform::runtime::Value parseBytes(platform::runtime::ByteArray& bytes,
                                        const parser::StaticDataParserClass& parserClass,
                                        const std::string& source) const;
    void add(const StaticDataAttributes& attributes, const std::string& name, const platform::runtime::Value& value,
             std::vector<std::string>& names);

    std::unordered_map<std::type_index, Bucket> _staticData;
};

} // namespace tindrel::data
