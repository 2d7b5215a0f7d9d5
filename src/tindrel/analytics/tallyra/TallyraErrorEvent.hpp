/*
 * Declares the error event, a set of eight texts taken once in the constructor and written out
 * whenever the record is read.
 */
#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "error": an error the program met, with where it arose and its trace.
class TallyraErrorEvent : public TallyraEvent {
public:
    // The reason and the trace come first here but last or nearly so in the record. The arguments
    // share one type, so a wrong order still compiles.
    TallyraErrorEvent(OptionalText reason, OptionalText stackTrace, OptionalText source,
                      OptionalText subsource = std::nullopt, OptionalText type = std::nullopt,
                      OptionalText subtype = std::nullopt, OptionalText functionName = std::nullopt,
                      OptionalText url = std::nullopt);

protected:
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _reason;
    std::string _stackTrace;
    std::string _source;
    std::string _subsource;
    std::string _type;
    std::string _subtype;
    std::string _functionName;
    std::string _url;
};

} // namespace tindrel::analytics::tallyra
