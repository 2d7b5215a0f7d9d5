#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::data::parser {

/// Turns the text of a data file into its parsed value.
class IStaticDataParser {
public:
    virtual ~IStaticDataParser() = default;
    /// `source` names the file (its path or asset name) in what the parser logs; empty when the
    /// caller has no name for it.
    virtual platform::runtime::Value parse(const std::string& text, const std::string& source) = 0;
};

/// A parser class: makes a new parser for each file. Empty means "no parser".
using StaticDataParserClass = std::function<std::unique_ptr<IStaticDataParser>()>;

} // namespace tindrel::data::parser
