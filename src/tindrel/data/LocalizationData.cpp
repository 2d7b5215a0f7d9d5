/*
 * Extracts the dictionary and the banned words once, at construction, so that readers need not
 * check the shape of the data.
 */
#include "tindrel/data/LocalizationData.hpp"

namespace tindrel::data {

using platform::runtime::Value;

LocalizationData::LocalizationData(std::string key, Value data) : StaticData(std::move(key), std::move(data))
{
    // The parameter hides the data() accessor and has already been moved from, hence this->data().
    const Value dictionary = this->data().get("dictionary");
    _dictionary = dictionary.isMap() ? dictionary : Value::map();
    const Value banned = this->data().get("bannedWords");
    if (banned.isList()) {
        for (const auto& word : banned.asList())
            if (word.isString())
                _bannedWords.push_back(word.asString());
    }
}

} // namespace tindrel::data
