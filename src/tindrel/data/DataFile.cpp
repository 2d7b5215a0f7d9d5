#include "tindrel/data/DataFile.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/runtime/Error.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace tindrel::data {

using platform::runtime::ByteArray;
using platform::runtime::DataError;

namespace {
std::string named(const std::string& path)
{
    return "The data file [" + path + "]";
}
} // namespace

ByteArray DataFile::read(const std::string& path)
{
    std::error_code ec;
    // A folder opens as a stream on some systems and fails only at the first read.
    if (std::filesystem::is_directory(path, ec))
        throw DataError(named(path) + " cannot be read: it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DataError(named(path) + " cannot be read: no such file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw DataError(named(path) + " cannot be read");
    if (bytes.empty())
        throw DataError(named(path) + " is empty");
    return ByteArray(std::move(bytes));
}

std::vector<std::string> DataFile::add(const std::string& path, const parser::StaticDataParserClass& parserClass,
                                       const std::vector<StaticDataAttributes>& attributes)
{
    ByteArray bytes = read(path);
    try {
        return StaticDataManager::instance().addStaticData(bytes, parserClass, attributes, path);
    } catch (const platform::runtime::Error& e) {
        invalid(path, e.what());
    }
}

void DataFile::invalid(const std::string& path, const std::string& reason)
{
    throw DataError(named(path) + " is not valid: " + reason);
}

} // namespace tindrel::data
