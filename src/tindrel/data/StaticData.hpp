#pragma once
#include <string>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace tindrel::data {

/// One read-only record of the static-data store: the member name it stands under in its file
/// and the member's parsed value. Subclasses keep this two-argument constructor and read their
/// typed fields from the data in it. The record shares the parsed value with whoever parsed it;
/// nothing changes it afterwards.
class StaticData : public platform::runtime::Object {
public:
    StaticData(std::string key, platform::runtime::Value data) : _key(std::move(key)), _data(std::move(data)) {}

    const std::string& key() const { return _key; }
    const platform::runtime::Value& data() const { return _data; }

private:
    std::string _key;
    platform::runtime::Value _data;
};

} // namespace tindrel::data
