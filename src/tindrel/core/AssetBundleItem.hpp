#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "tindrel/core/Asset.hpp"

namespace tindrel::core {

/// An explicit entry of a bundle, for files whose URL does not tell their kind: the path, the
/// loader type to fetch it as and, when not empty, the asset name to use instead of the one
/// made from the path.
struct AssetBundleItem {
    static inline const std::string TYPE_BINARY = "binary";
    static inline const std::string TYPE_IMAGE = "image";
    static inline const std::string TYPE_MOVIECLIP = "movieclip";
    static inline const std::string TYPE_SOUND = "sound";
    static inline const std::string TYPE_TEXT = "text";
    static inline const std::string TYPE_XML = "xml";
    static inline const std::string TYPE_VIDEO = "video";
    static inline const std::string QUALIFIED_CLASS_NAME = "com.quorvane.tindrel.core::AssetBundleItem";

    explicit AssetBundleItem(std::string path, std::optional<std::string> type = std::nullopt, std::string name = "")
        : path(std::move(path)), type(std::move(type)), name(std::move(name))
    {
    }

    std::string path;
    std::optional<std::string> type;
    std::string name;

    /// The entry of the item; its own name, when given, is taken as it stands (not cleaned).
    std::shared_ptr<Asset> getAsset() const
    {
        auto asset = std::make_shared<Asset>(Asset::AssetData(path));
        asset->setType(type);
        if (!name.empty())
            asset->setName(name);
        return asset;
    }
};

} // namespace tindrel::core
