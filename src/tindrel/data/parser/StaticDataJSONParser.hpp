#pragma once
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/data/parser/IStaticDataParser.hpp"

namespace tindrel::data::parser {

/// The parser of every data file: strict JSON, object members in file order, at most
/// SizeLimit::DATA_FILE bytes. A text that does not parse is logged as one ERROR line with the
/// file, the place and the reason, "Error occurred parsing JSON of [data/robots.json] at line 3,
/// column 7 (byte 42): syntax error while parsing value - invalid literal", and fails with
/// PARSE_ERROR. Nothing of the text is logged: a decrypted data file's content stays unseen, and
/// a large file does not flood the log.
class StaticDataJSONParser : public IStaticDataParser {
public:
    static inline const std::string PARSE_ERROR = "Could not parse JSON.";
    /// Deepest nesting of lists and objects accepted (the value parser's own limit); deeper text
    /// counts as unparseable.
    static constexpr int MAX_DEPTH = platform::runtime::Value::MAX_PARSE_DEPTH;

    /// The parser class to name in a StaticDataLocation.
    static StaticDataParserClass parserClass();

    platform::runtime::Value parse(const std::string& text, const std::string& source) override;
};

} // namespace tindrel::data::parser
