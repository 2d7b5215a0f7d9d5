#pragma once
#include <cstdint>
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::tutorial {

/// The tutorial manager's record of completed steps: how often each step id was completed,
/// saved under "tutorial" with the player.
class TutorialManager : public tindrel::data::serialization::ISerializable {
public:
    /// The one manager, made on first use.
    static TutorialManager& instance();
    /// Forgets the manager; the next instance() is a fresh one.
    static void dispose();

    /// Step id to the number of completions.
    const platform::runtime::Value& completedTutorialSteps() const { return _completedTutorialSteps; }
    std::int32_t completionsOf(const std::string& stepId) const;
    /// Counts one completion of the step.
    void countCompletion(const std::string& stepId);

    /// {"completedTutorialSteps": step id to count}.
    platform::runtime::Value serialize() const override;
    /// Takes the saved counts when data is present; null or absent keeps the state.
    void deserialize(const platform::runtime::Value& data) override;

private:
    platform::runtime::Value _completedTutorialSteps = platform::runtime::Value::map();
};

} // namespace rivetfall::tutorial
