#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Callback.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/data/condition/ConditionInfo.hpp"

namespace tindrel::data::condition {

/// A test that data describes and code asks whether it holds now. It can tell its owner when
/// it may have changed (addEventListeners), keep progress saved with the player's data
/// (conditionInfo) and give a short progress text (status). The params record is held by
/// reference, as the data gave it.
class Condition : public platform::runtime::Object {
public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.data.condition";
    /// The owner's re-test function.
    using ChangeCallback = platform::runtime::Function;
    using ChangeHandler = std::function<void(Condition&)>;

    explicit Condition(platform::runtime::Value params);

    /// Builds each condition descriptor of a list, in order, with the engine's object
    /// constructor; a descriptor of another kind of class throws Error. Anything but a list gives none.
    static std::vector<std::shared_ptr<Condition>> createAll(const platform::runtime::Value& descriptors);

    const ChangeHandler& onChangeHandler() const { return _onChangeHandler; }
    void setOnChangeHandler(ChangeHandler handler) { _onChangeHandler = std::move(handler); }

    virtual void activate() {}
    virtual void deactivate() {}
    virtual bool isSatisfied() { return false; }
    /// Made by createInfo on first need and kept; null for kinds without progress.
    virtual std::shared_ptr<ConditionInfo> conditionInfo();
    virtual std::shared_ptr<ConditionInfo> createInfo() { return nullptr; }
    virtual std::string status() { return "-"; }
    /// The params' "descriptionId", or none.
    virtual std::optional<std::string> descriptionId() const;
    virtual void addEventListeners(const ChangeCallback&) {}
    virtual void removeEventListeners(const ChangeCallback&) {}

    const platform::runtime::Value& params() const { return _data; }

protected:
    void didChangeState();

    platform::runtime::Value _data;
    std::shared_ptr<ConditionInfo> _conditionInfo;
    ChangeHandler _onChangeHandler;
};

} // namespace tindrel::data::condition
