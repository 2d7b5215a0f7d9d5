#include "tindrel/data/parser/StaticDataJSONParser.hpp"

#include <nlohmann/json.hpp>

#include "platform/runtime/Error.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::data::parser {

using platform::runtime::Value;
using tindrel::utils::Debugger;

namespace {
struct TooDeep {};
} // namespace

StaticDataParserClass StaticDataJSONParser::parserClass()
{
    return [] { return std::make_unique<StaticDataJSONParser>(); };
}

Value StaticDataJSONParser::parse(const std::string& text)
{
    try {
        // Dynamic values are built and released recursively; refusing absurd nesting keeps a
        // damaged or hostile file from exhausting the stack.
        const auto json = nlohmann::ordered_json::parse(
            text, [](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json&) {
                using Event = nlohmann::ordered_json::parse_event_t;
                // A list or object starting at depth d is the (d + 1)-th level of nesting.
                if ((event == Event::array_start || event == Event::object_start) && depth >= MAX_DEPTH)
                    throw TooDeep{};
                return true;
            });
        return Value::fromJson(json);
    } catch (const nlohmann::json::exception&) {
    } catch (const TooDeep&) {
    }
    Debugger::logError(this, "Error occurred parsing JSON. Contents:");
    Debugger::logError(this, text);
    throw platform::runtime::DataError(PARSE_ERROR);
}

} // namespace tindrel::data::parser
