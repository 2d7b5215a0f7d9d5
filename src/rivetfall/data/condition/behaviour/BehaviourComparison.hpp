#pragma once
#include <memory>
#include <string>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/condition/behaviour/IBehaviourOwner.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data::condition::behaviour {

/// A behaviour condition: a number measured on the owner compared with "value" by one of
/// ">", "<", ">=", "<=", "==" (the measured number on the left). Any other "comparison" throws
/// Error "Invalid comparison data in <kind>. Acceptable values include ..." when tested, and a
/// "value" that is no number makes the test false. The condition does not keep its owner
/// alive: with the owner gone nothing holds.
class BehaviourComparison : public tindrel::data::condition::Condition {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.condition.behaviour";

    BehaviourComparison(platform::runtime::Value params, std::string kind);
    bool isSatisfied() override;
    /// The error text for the kind.
    static std::string invalidComparisonText(const std::string& kind);

  protected:
    virtual double measure(const IBehaviourOwner& owner) const = 0;

  private:
    std::weak_ptr<IBehaviourOwner> _owner;
    std::string _kind;
};

} // namespace rivetfall::data::condition::behaviour
