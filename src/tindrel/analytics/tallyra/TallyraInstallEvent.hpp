#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "install": a new install, or a player who came back.
class TallyraInstallEvent : public TallyraEvent {
public:
    static inline const std::string INSTALL_TYPE_NEW = "new";
    static inline const std::string INSTALL_TYPE_REACTIVATE = "reactivate";

    /// An absent type is "new".
    explicit TallyraInstallEvent(OptionalText type = INSTALL_TYPE_NEW, OptionalText source = "",
                                 OptionalText subsource = "");

protected:
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _type;
    std::string _source;
    std::string _subsource;
};

} // namespace tindrel::analytics::tallyra
