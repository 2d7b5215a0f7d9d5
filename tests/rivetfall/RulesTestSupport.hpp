#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/condition/Condition.hpp"
#include "tindrel/utils/Localization.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::testing {

/// Hands out the numbers it was given, in order.
struct FixedRandom : tindrel::utils::IRandom {
    explicit FixedRandom(std::vector<double> values) : values(std::move(values)) {}
    double nextDouble() override { return values.at(next++); }
    std::vector<double> values;
    std::size_t next = 0;
};

/// A condition that holds when its params say {"holds": true}; tests flip it through the record.
struct FixedCondition : tindrel::data::condition::Condition {
    static inline const std::string KEY = "com.quorvane.test.FixedCondition";
    explicit FixedCondition(platform::runtime::Value params) : Condition(std::move(params)) {}
    bool isSatisfied() override { return _data.get("holds").toBool(); }
};

inline platform::runtime::Value fixedCondition(bool holds)
{
    return platform::runtime::Value::map(
        {{"classType", FixedCondition::KEY}, {"args", platform::runtime::Value::list({platform::runtime::Value::map({{"holds", holds}})})}});
}

/// Files one record of class T under the key, built from JSON text, and returns it.
template <class T>
std::shared_ptr<T> addRecord(const std::string& key, const std::string& json)
{
    auto record = std::make_shared<T>(key, platform::runtime::Value::parse(json));
    tindrel::data::StaticDataManager::instance().addParsedStaticData(tindrel::data::StaticDataClass::of<T>(), record);
    return record;
}

/// Drops the store, the string table and the object constructor a test installed.
inline void tearDownEngineState()
{
    tindrel::data::StaticDataManager::dispose();
    tindrel::utils::Localization::dispose();
    tindrel::Engine::setObjectConstructor(nullptr);
}

} // namespace rivetfall::testing
