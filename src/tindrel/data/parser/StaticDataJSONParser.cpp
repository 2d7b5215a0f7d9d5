/*
 * Parses a data file's text as JSON and turns both a syntax error and a size refusal into one
 * logged line and one common exception.
 */
#include "tindrel/data/parser/StaticDataJSONParser.hpp"

#include <fmt/format.h>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/JsonParseError.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::data::parser {

using platform::runtime::Value;
using tindrel::utils::Debugger;

StaticDataParserClass StaticDataJSONParser::parserClass()
{
    return [] { return std::make_unique<StaticDataJSONParser>(); };
}

Value StaticDataJSONParser::parse(const std::string& text, const std::string& source)
{
    const std::string file = source.empty() ? std::string() : " of [" + source + "]";
    try {
        return Value::parse(text, platform::runtime::SizeLimit::DATA_FILE);
    } catch (const platform::runtime::JsonParseError& e) {
        Debugger::logError(this, fmt::format("Error occurred parsing JSON{} at line {}, column {} (byte {}): {}", file,
                                             e.line(), e.column(), e.offset(), e.reason()));
    } catch (const platform::runtime::DataError& e) {
        // Refused by its size: the refusal quotes nothing of the text.
        Debugger::logError(this, "Error occurred parsing JSON" + file + ": " + e.what());
    }
    // Reached from both handlers. Callers get the same text for either failure, and the details
    // stand only in the log.
    throw platform::runtime::DataError(PARSE_ERROR);
}

} // namespace tindrel::data::parser
