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
/// warning "Refusing zip entry outside its folder: " and the name. An archive never holds
/// another archive (the game's archives hold sounds and data files): one that does is refused
/// before anything is unpacked. An archive holds only bytes: it never gives a decoded image.
class ZipAsset : public IAssetContainer {
public:
    /// The most an archive, or all the archives of one load together, may unpack to.
    static constexpr std::size_t MAX_UNPACKED_MIB = 256;
    static constexpr std::size_t MAX_UNPACKED_BYTES = MAX_UNPACKED_MIB * 1024 * 1024;

    /// The bytes that the archives opened with it may still unpack, all of them together. More
    /// is refused as "Invalid zip archive: larger than <limit> MiB unpacked".
    class UnpackBudget {
    public:
        explicit UnpackBudget(std::size_t limitMiB = MAX_UNPACKED_MIB) : _limitMiB(limitMiB) {}
        /// Counts bytes unpacked; throws platform::runtime::DataError past the limit.
        void take(std::size_t bytes);
        std::size_t unpacked() const { return _unpacked; }

    private:
        std::size_t _limitMiB;
        std::size_t _unpacked = 0;
    };

    struct File {
        std::string name; ///< the path inside the archive
        std::string content;
    };

    /// `folder` is where the archive's files are named from (the folder of the archive's asset
    /// name); lookups take names below it. Throws platform::runtime::DataError "Invalid zip
    /// archive: <reason>" when the bytes are no zip archive, and "Invalid zip archive: archive
    /// inside an archive: <name>" for a file named like an archive (".zip"). The archive unpacks
    /// within a budget of its own.
    explicit ZipAsset(const std::string& bytes, std::string folder = "");
    /// The same, unpacking within a budget shared with the other archives of one load (the
    /// budget is the caller's, and is only used during the call).
    ZipAsset(const std::string& bytes, std::string folder, UnpackBudget& budget);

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
    void open(const std::string& bytes, UnpackBudget& budget);
    const File* find(const std::string& name) const;

    std::string _folder;
    std::vector<File> _files;
};

} // namespace tindrel::core
