#pragma once
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/data/parser/IStaticDataParser.hpp"

namespace tindrel::data::parser {

/// The parser of every data file: strict JSON, object members in file order. A text that does
/// not parse is logged as two ERROR lines (the second holding the whole text) and fails with
/// PARSE_ERROR.
class StaticDataJSONParser : public IStaticDataParser {
public:
    static inline const std::string PARSE_ERROR = "Could not parse JSON.";
    /// Deepest nesting of lists and objects accepted (the value parser's own limit); deeper text
    /// counts as unparseable.
    static constexpr int MAX_DEPTH = platform::runtime::Value::MAX_PARSE_DEPTH;

    /// The parser class to name in a StaticDataLocation.
    static StaticDataParserClass parserClass();

    platform::runtime::Value parse(const std::string& text) override;
};

} // namespace tindrel::data::parser
