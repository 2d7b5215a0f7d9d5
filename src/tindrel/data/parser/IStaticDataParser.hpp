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
    virtual platform::runtime::Value parse(const std::string& text) = 0;
};

/// A parser class: makes a new parser for each file. Empty means "no parser".
using StaticDataParserClass = std::function<std::unique_ptr<IStaticDataParser>()>;

} // namespace tindrel::data::parser
