#include "platform/display/PngCodec.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <png.h>

#include "platform/runtime/Error.hpp"

namespace platform::display {

using runtime::DataError;

BitmapData PngCodec::decode(const std::vector<std::uint8_t>& bytes)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        const std::string why = image.message[0] ? image.message : "no data";
        png_image_free(&image);
        throw DataError("Invalid PNG image: " + why);
    }
    image.format = PNG_FORMAT_RGBA;
    BitmapData bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, bitmap.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        throw DataError("Invalid PNG image: " + why);
    }
    return bitmap;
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
    const std::vector<std::uint8_t> bytes = encode(bitmap);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw DataError("Cannot write PNG file: " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw DataError("Cannot write PNG file: " + path);
}

} // namespace platform::display
