#pragma once
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/runtime/Object.hpp"

namespace tindrel::core {

/// A parsed XML file as the asset manager keeps it: the text as fetched and its document.
/// Particle configs are held in this form (`AssetManager::getParticleSystem` gives one, to be
/// read through document()); atlas and bitmap-font descriptions wait in it for their image.
class XmlContent : public platform::runtime::Object {
public:
    /// Throws platform::runtime::DataError "Invalid XML: <reason>" when the text is no XML.
    explicit XmlContent(std::string text);

    const std::string& text() const { return _text; }
    const pugi::xml_document& document() const { return _document; }
    /// The local name of the root element (the part after a namespace prefix).
    std::string rootName() const;

    std::string qualifiedClassName() const override { return "com.quorvane.tindrel.core::XmlContent"; }

private:
    std::string _text;
    pugi::xml_document _document;
};

} // namespace tindrel::core
