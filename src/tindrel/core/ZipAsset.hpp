#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tindrel/core/IAssetContainer.hpp"

namespace tindrel::core {

/// A zip archive opened from fetched bytes, as a content container. Every file is read out
/// when the archive is opened, in archive order; folder entries are left out, and so is a
/// file whose name would leave the archive's folder ("..", or an absolute path), with the
/// warning "Refusing zip entry outside its folder: " and the name. An archive holds only
/// bytes: it never gives a decoded image.
class ZipAsset : public IAssetContainer {
public:
    /// The most bytes an archive may unpack to, all files together; more is refused as
    /// "Invalid zip archive: larger than 256 MiB unpacked".
    static constexpr std::size_t MAX_UNPACKED_BYTES = 256u * 1024 * 1024;

    struct File {
        std::string name; ///< the path inside the archive
        std::string content;
    };

    /// `folder` is where the archive's files are named from (the folder of the archive's asset
    /// name); lookups take names below it. Throws platform::runtime::DataError "Invalid zip
    /// archive: <reason>" when the bytes are no zip archive.
    ZipAsset(const std::string& bytes, std::string folder = "");

    /// The files, in archive order.
    const std::vector<File>& files() const { return _files; }

    std::string getContentAsByteArray(const std::string& name) const override;
    std::shared_ptr<XmlContent> getContentAsXML(const std::string& name) const override;
    std::optional<platform::display::BitmapData> getContentAsBitmap(const std::string&) const override
    {
        return std::nullopt;
    }

    /// Whether a name inside an archive stays inside its folder.
    static bool isSafeEntryName(const std::string& name);

private:
    const File* find(const std::string& name) const;

    std::string _folder;
    std::vector<File> _files;
};

} // namespace tindrel::core
