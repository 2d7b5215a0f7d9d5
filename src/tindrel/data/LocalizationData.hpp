#pragma once
#include <string>
#include <vector>

#include "tindrel/data/StaticData.hpp"

namespace tindrel::data {

/// One string table of a language file: {"dictionary": {id: text, ...}, "bannedWords": [...]}.
/// A missing or mistyped member reads as empty; banned words that are not texts are skipped.
class LocalizationData : public StaticData {
public:
    LocalizationData(std::string key, platform::runtime::Value data);

    /// The dictionary object (id to text), shared with the parsed file.
    const platform::runtime::Value& dictionary() const { return _dictionary; }
    /// The banned words, lower case, in file order.
    const std::vector<std::string>& bannedWords() const { return _bannedWords; }

private:
    platform::runtime::Value _dictionary;
    std::vector<std::string> _bannedWords;
};

} // namespace tindrel::data
