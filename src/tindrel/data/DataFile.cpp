/*
 * Reads a whole file within the data-file size limit and passes its bytes to the static-data
 * store, giving failures a text that starts with named(). read() reports problems with the file
 * itself, and add() sends the store's errors through invalid().
 */
#include "tindrel/data/DataFile.hpp"

#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace tindrel::data {

using platform::runtime::ByteArray;
using platform::runtime::DataError;
using platform::runtime::LocalFile;
using platform::runtime::SizeLimit;

namespace {
std::string named(const std::string& path)
{
    return "The data file [" + path + "]";
}
} // namespace

ByteArray DataFile::read(const std::string& path)
{
    std::string bytes;
    try {
        bytes = LocalFile::read(path, SizeLimit::DATA_FILE);
    } catch (const LocalFile::Unreadable& e) {
        throw DataError(named(path) + " cannot be read: " + e.reason());
    }
    // An empty file is refused here, so the parser gets at least one byte.
    if (bytes.empty())
        throw DataError(named(path) + " is empty");
    return ByteArray::fromString(bytes);
}

std::vector<std::string> DataFile::add(const std::string& path, const parser::StaticDataParserClass& parserClass,
                                       const std::vector<StaticDataAttributes>& attributes)
{
    // The read stays outside the try block, so its failure keeps its own wording.
    ByteArray bytes = read(path);
    try {
        return StaticDataManager::instance().addStaticData(bytes, parserClass, attributes, path);
    } catch (const platform::runtime::Error& e) {
        // invalid() always throws, so this branch needs no return value.
        invalid(path, e.what());
    }
}

void DataFile::invalid(const std::string& path, const std::string& reason)
{
    throw DataError(named(path) + " is not valid: " + reason);
}

} // namespace tindrel::data
