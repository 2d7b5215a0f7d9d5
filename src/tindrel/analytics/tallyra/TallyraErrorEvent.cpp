/*
 * Builds the "error" record from texts fixed at construction, setting them after the base class
 * has written the shared keys.
 */
#include "tindrel/analytics/tallyra/TallyraErrorEvent.hpp"

namespace tindrel::analytics::tallyra {

TallyraErrorEvent::TallyraErrorEvent(OptionalText reason, OptionalText stackTrace, OptionalText source,
                                     OptionalText subsource, OptionalText type, OptionalText subtype,
                                     OptionalText functionName, OptionalText url)
    : TallyraEvent("error"), _reason(text(reason)), _stackTrace(text(stackTrace)), _source(text(source)),
      _subsource(text(subsource)), _type(text(type)), _subtype(text(subtype)), _functionName(text(functionName)),
      _url(text(url))
{
}

// All eight keys are written even when their text was absent, as "". Two keys differ from the
// constructor's names: functionName goes under "function" and stackTrace under "trace".
void TallyraErrorEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    data.set("source", _source);
    data.set("subsource", _subsource);
    data.set("type", _type);
    data.set("subtype", _subtype);
    data.set("reason", _reason);
    data.set("url", _url);
    data.set("function", _functionName);
    data.set("trace", _stackTrace);
}

} // namespace tindrel::analytics::tallyra
