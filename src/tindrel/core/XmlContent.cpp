/*
 * Parses the text once on construction and refuses it unless it has a root element, so later
 * readers can rely on one.
 */
#include "tindrel/core/XmlContent.hpp"

#include "platform/runtime/Error.hpp"

namespace tindrel::core {

XmlContent::XmlContent(std::string text) : _text(std::move(text))
{
    const pugi::xml_parse_result result = _document.load_buffer(_text.data(), _text.size());
    if (!result)
        throw platform::runtime::DataError(std::string("Invalid XML: ") + result.description());
    if (!_document.document_element())
        throw platform::runtime::DataError("Invalid XML: no root element");
}

std::string XmlContent::rootName() const
{
    const std::string name = _document.document_element().name();
    const auto colon = name.find(':');
    // The root "a:font" gives "font"; a name without a colon comes back whole.
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

} // namespace tindrel::core
