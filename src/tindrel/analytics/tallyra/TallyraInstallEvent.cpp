/*
 * Builds the "install" record, setting its own keys after the shared ones.
 */
#include "tindrel/analytics/tallyra/TallyraInstallEvent.hpp"

namespace tindrel::analytics::tallyra {

// Only an absent type becomes "new"; an empty or unknown text is kept as it is.
TallyraInstallEvent::TallyraInstallEvent(OptionalText type, OptionalText source, OptionalText subsource)
    : TallyraEvent("install"), _type(type.value_or(INSTALL_TYPE_NEW)), _source(text(source)),
      _subsource(text(subsource))
{
}

void TallyraInstallEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    data.set("type", _type);
    data.set("source", _source);
    data.set("subsource", _subsource);
}

} // namespace tindrel::analytics::tallyra
