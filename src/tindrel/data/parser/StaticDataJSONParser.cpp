#include "tindrel/data/parser/StaticDataJSONParser.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::data::parser {

using platform::runtime::Value;
using tindrel::utils::Debugger;

StaticDataParserClass StaticDataJSONParser::parserClass()
{
    return [] { return std::make_unique<StaticDataJSONParser>(); };
}

Value StaticDataJSONParser::parse(const std::string& text)
{
    try {
        return Value::parse(text);
    } catch (const platform::runtime::DataError&) {
    }
    Debugger::logError(this, "Error occurred parsing JSON. Contents:");
    Debugger::logError(this, text);
    throw platform::runtime::DataError(PARSE_ERROR);
}

} // namespace tindrel::data::parser
