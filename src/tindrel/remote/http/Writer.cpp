/*
 * Gives the base writer a body that throws, so a missing override surfaces only when called.
 */
#include "tindrel/remote/http/Writer.hpp"

#include "platform/runtime/Error.hpp"

namespace tindrel::remote::http {

std::string Writer::writeData(const platform::runtime::Value&)
{
    throw platform::runtime::Error("Writer.writeData must be overridden.");
}

} // namespace tindrel::remote::http
