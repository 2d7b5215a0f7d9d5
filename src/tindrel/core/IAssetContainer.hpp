#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tindrel/core/XmlContent.hpp"

namespace tindrel::core {

class AssetBundle;

/// A source of fetched content that the asset manager converts: a loader's queue, or an
/// archive for its files. Content is asked for by asset name.
class IAssetContainer {
public:
    virtual ~IAssetContainer() = default;

    /// The bytes of a name; empty when the source has none.
    virtual std::string getContentAsByteArray(const std::string& name) const = 0;
    /// The content parsed as XML; throws platform::runtime::DataError when it is no XML.
    virtual std::shared_ptr<XmlContent> getContentAsXML(const std::string& name) const = 0;
    /// The content as a decoded image, or none when it is none.
    virtual std::optional<platform::display::BitmapData> getContentAsBitmap(const std::string& name) const = 0;
};

} // namespace tindrel::core
