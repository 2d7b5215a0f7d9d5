/*
 * Converts between PNG bytes and RGBA bitmaps in memory with libpng's simplified API; the file
 * functions add the disk access around that pair. Decoding reads the header first, checks the size
 * it claims, and then allocates and reads the pixels. The batch form runs that same decode from
 * several threads, which share one atomic index, and turns a DataError into an empty slot.
 */
#include "platform/display/PngCodec.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <png.h>
#include <thread>

#include "platform/runtime/Error.hpp"

namespace platform::display {

using runtime::DataError;

BitmapData PngCodec::decode(const std::vector<std::uint8_t>& bytes)
{
    png_image image;
    // The zeroed opaque pointer tells libpng that no read is in progress, so fail may free the
    // image even when empty input kept the read from starting.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const auto fail = [&image](const std::string& why) {
        png_image_free(&image);
        throw DataError("Invalid PNG image: " + why);
    };
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        fail(image.message[0] ? image.message : "no data");
    // Checked before the pixels are allocated: the header alone may claim gigabytes.
    if (image.width > MAX_SIDE || image.height > MAX_SIDE)
        fail(std::to_string(image.width) + "x" + std::to_string(image.height) + " is larger than " +
             std::to_string(MAX_SIDE) + " pixels on a side");
    image.format = PNG_FORMAT_RGBA;
    BitmapData bitmap;
    // The libpng state has no destructor, so a failed allocation must go through fail to free it.
    // At the size limit the pixels take 8192 x 8192 x 4 = 268,435,456 bytes.
    try {
        bitmap = BitmapData(static_cast<int>(image.width), static_cast<int>(image.height));
    } catch (const std::bad_alloc&) {
        fail("out of memory for its pixels");
    }
    if (!png_image_finish_read(&image, nullptr, bitmap.data(), 0, nullptr))
        fail(image.message);
    return bitmap;
}

std::vector<std::optional<BitmapData>> PngCodec::decodeAll(const std::vector<std::vector<std::uint8_t>>& images,
                                                           int threads)
{
    std::vector<std::optional<BitmapData>> out(images.size());
    std::atomic<std::size_t> next = 0;
    // Each worker takes the next image not yet taken, so that a large one holds up no other.
    const auto work = [&] {
        // The atomic post-increment hands out an index once, so no two threads write the same
        // slot.
        for (std::size_t i = next++; i < images.size(); i = next++) {
            try {
                out[i] = decode(images[i]);
            } catch (const DataError&) {
            }
        }
    };
    // The calling thread works too and counts as one of the threads: 3 images with threads = 8
    // give 2 helpers. Without images nothing is subtracted, as 0 - 1 would wrap to a huge unsigned
    // count.
    const std::size_t helpers =
        threads > 1 ? std::min(images.size(), static_cast<std::size_t>(threads)) - (images.empty() ? 0 : 1) : 0;
    std::vector<std::jthread> workers;
    workers.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i)
        workers.emplace_back(work);
    work();
    return out;
}

BitmapData PngCodec::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DataError("PNG file not found: " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes);
}

std::vector<std::uint8_t> PngCodec::encode(const BitmapData& bitmap)
{
    if (bitmap.empty())
        throw DataError("Cannot write an empty bitmap as PNG");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size; the second call writes the bytes and
    // updates size to the number written.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.data(), 0, nullptr))
        throw DataError(std::string("PNG encoding failed: ") + image.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.data(), 0, nullptr))
        throw DataError(std::string("PNG encoding failed: ") + image.message);
    out.resize(size);
    return out;
}

void PngCodec::writeFile(const BitmapData& bitmap, const std::string& path)
{
    // Encoding comes before the open, which truncates: a bitmap that cannot be encoded leaves an
    // existing file as it was.
    const std::vector<std::uint8_t> bytes = encode(bitmap);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw DataError("Cannot write PNG file: " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw DataError("Cannot write PNG file: " + path);
}

} // namespace platform::display
