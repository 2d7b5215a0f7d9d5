#pragma once
#include <string>
#include <vector>

#include "platform/runtime/ByteArray.hpp"
#include "tindrel/data/StaticDataAttributes.hpp"
#include "tindrel/data/parser/IStaticDataParser.hpp"

namespace tindrel::data {

/// A data or layout file read from disk by path, with one wording for what is wrong with it
/// wherever it is read (the game's flags and the tools alike). Every failure is a
/// platform::runtime::DataError that names the file:
///   "The data file [PATH] cannot be read: no such file" (or ": it is a folder", or ": it is
///   N bytes, more than the M a data file may have", SizeLimit::DATA_FILE),
///   "The data file [PATH] is empty",
///   "The data file [PATH] is not valid: REASON" (REASON is the store's or the parser's text).
class DataFile {
public:
    /// The whole file; never empty.
    static platform::runtime::ByteArray read(const std::string& path);

    /// Reads the file and files its records in the static-data store (StaticDataManager::
    /// addStaticData); gives the names added.
    static std::vector<std::string> add(const std::string& path, const parser::StaticDataParserClass& parserClass,
                                        const std::vector<StaticDataAttributes>& attributes);

    /// The "is not valid" error of the file, for a reason found after it was read.
    [[noreturn]] static void invalid(const std::string& path, const std::string& reason);
};

} // namespace tindrel::data
