/*
 * Keeps one GL texture in step with a context that can be lost and rebuilt. The constructor
 * settles what the context allows, registers the object and has createName() make empty storage;
 * the upload methods then bind that name and fill it. Filter and wrap are parameters of the GL
 * texture, so the last values set are cached and bind() sends only what has changed. After a loss
 * the name is 0, which makes uploads return early until restore() makes new storage and runs the
 * restore action. GL calls that delete the name depend on the shared registry still being alive.
 */
#include "platform/display/GLTexture.hpp"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

// A power of two has a single bit set, so clearing its lowest bit leaves 0: 64 & 63 is 0, while 96
// & 95 is 64. Zero would pass that test too, hence the check for v > 0.
bool isPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

/// c * a / 255 rounded to the nearest, as (c * a + 127) / 255 gives it for every byte pair,
/// without a division, so that the loop below runs on vector lanes.
inline std::uint32_t timesAlpha(std::uint32_t c, std::uint32_t a)
{
    // For c = 200 and a = 128, t is 25728 and the result (25728 + 100) >> 8 = 100, as 25600 / 255
    // = 100.4 rounds. With a = 255 the colour comes back unchanged, so opaque pixels lose nothing.
    const std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

/// The most that the premultiplied copy keeps between uploads (a 1024x1024 texture): a run of
/// texture loads then touches new memory once, not once a texture.
constexpr std::size_t KEPT_COPY_BYTES = std::size_t{4} << 20;

/// The bitmap's pixels with premultiplied alpha, as RGBA bytes, or BGRA ones when asked, in
/// `out` (resized to fit).
void premultiply(const BitmapData& bitmap, bool bgra, std::vector<std::uint8_t>& out)
{
    const std::size_t size = bitmap.byteSize();
    out.resize(size);
    const std::uint8_t* in = bitmap.data();
    std::uint8_t* to = out.data();
    // A pixel read as a little-endian word: red in the low byte, alpha in the high one.
    static_assert(std::endian::native == std::endian::little);
    // Bit positions of red and blue in the output word. For BGRA, red moves up to bits 16-23, the
    // third byte in memory, and blue down to the first; green and alpha stay where they are.
    const unsigned first = bgra ? 16 : 0;
    const unsigned third = bgra ? 0 : 16;
    for (std::size_t i = 0; i < size; i += 4) {
        std::uint32_t p;
        // memcpy reads and writes the word without assuming that the byte buffers are aligned for
        // 32-bit access.
        std::memcpy(&p, in + i, 4);
        const std::uint32_t a = p >> 24;
        const std::uint32_t q = timesAlpha(p & 0xFF, a) << first | timesAlpha((p >> 8) & 0xFF, a) << 8 |
                                timesAlpha((p >> 16) & 0xFF, a) << third | a << 24;
        std::memcpy(to + i, &q, 4);
    }
}

/// Premultiplied RGBA bytes packed to 4 bits per channel (GL_UNSIGNED_SHORT_4_4_4_4).
std::vector<std::uint16_t> packed4444(const std::vector<std::uint8_t>& rgba)
{
    std::vector<std::uint16_t> out(rgba.size() / 4);
    // Rounds 0..255 to 0..15: 128 gives (1920 + 127) / 255 = 8, and 255 gives 15, so full opacity
    // survives the packing.
    auto nibble = [](std::uint8_t v) { return static_cast<std::uint16_t>((v * 15 + 127) / 255); };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // The 16-bit layout has red in the top four bits and alpha in the lowest four, so the
        // input must be in RGBA order.
        out[i] = static_cast<std::uint16_t>(nibble(p[0]) << 12 | nibble(p[1]) << 8 | nibble(p[2]) << 4 | nibble(p[3]));
    }
    return out;
}

} // namespace

GLTexture::GLTexture(GLContext& context, int pixelWidth, int pixelHeight, GLTextureOptions options)
    : _registry(context.textureRegistry()), _pixelWidth(pixelWidth), _pixelHeight(pixelHeight), _options(options)
{
    if (pixelWidth <= 0 || pixelHeight <= 0)
        throw runtime::Error("Invalid texture size");
    // Written as a negation so that NaN is rejected along with zero and negative scales.
    if (!(_options.scale > 0))
        throw runtime::Error("Invalid texture scale");
    // Without support for other sizes, a 100x64 texture gets neither mipmaps nor repeat, whatever
    // the options ask; mipMapping() and repeat() then report false.
    const bool pot = isPowerOfTwo(pixelWidth) && isPowerOfTwo(pixelHeight);
    _mipMapsUsable = pot || context.supportsNonPowerOfTwo();
    // Has to be settled before createName(), which picks the storage format from it. Packed
    // textures never take BGRA order.
    _bgra = _options.format == TextureFormat::Bgra && context.supportsBgra();
    _repeatUsable = _mipMapsUsable;
    Texture::setRepeat(_options.repeat);
    _registry->textures.insert(this);
    createName();
}

GLTexture::~GLTexture()
{
    // A disposed texture arrives here with name 0, so its name is not deleted twice. Once the
    // registry is not alive, neither it nor GL is touched.
    if (_registry->alive) {
        _registry->textures.erase(this);
        if (_name)
            glDeleteTextures(1, &_name);
    }
}

std::shared_ptr<GLTexture> GLTexture::fromBitmap(GLContext& context, std::shared_ptr<const BitmapData> bitmap,
                                                 GLTextureOptions options)
{
    if (!bitmap || bitmap->empty())
        throw runtime::Error("Invalid texture size");
    auto texture = std::make_shared<GLTexture>(context, bitmap->width(), bitmap->height(), options);
    texture->uploadBitmap(*bitmap);
    // The action holds the bitmap but gets the texture as an argument; capturing the texture's
    // shared pointer would make it own itself and never be freed.
    texture->setRestoreAction([bitmap](GLTexture& t) { t.uploadBitmap(*bitmap); });
    return texture;
}

std::shared_ptr<GLTexture> GLTexture::fromBitmap(GLContext& context, const BitmapData& bitmap,
                                                 GLTextureOptions options)
{
    // Copies the bitmap, because the restore action may need the pixels long after the caller's
    // own has gone.
    return fromBitmap(context, std::make_shared<const BitmapData>(bitmap), options);
}

void GLTexture::createName()
{
    glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    // A new GL texture starts with GL's default parameters, so values cached for an earlier name
    // no longer hold; keeping them would make bind() skip calls that are needed.
    _filter = -1;
    _wrapSet = false;
    applyWrap();
    // Storage of the right size, so that a texture never filled still samples as defined.
    const GLenum type = _options.format == TextureFormat::BgraPacked4444 ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_BYTE;
    const GLenum format = _bgra ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), _pixelWidth, _pixelHeight, 0, format, type, nullptr);
}

void GLTexture::applyWrap() const
{
    const GLint wrap = repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    _wrapSet = true;
}

void GLTexture::setRepeat(bool value)
{
    // Compares with the requested value rather than the effective repeat(), which can stay false
    // for a size that cannot repeat. The GL call waits for bind(), since it would act on whichever
    // texture is bound now.
    if (value == Texture::repeat())
        return;
    Texture::setRepeat(value);
    _wrapSet = false;
}

void GLTexture::uploadBitmap(const BitmapData& bitmap)
{
    // Checked before the disposed test, so a wrong size throws even when nothing would be
    // uploaded.
    if (bitmap.width() != _pixelWidth || bitmap.height() != _pixelHeight)
        throw runtime::Error("Bitmap size does not match the texture");
    if (_disposed || !_name)
        return;
    // Uploads happen on the thread of the GL context, one at a time.
    static std::vector<std::uint8_t> rgba;
    premultiply(bitmap, _bgra, rgba);
    // Frees the static buffer on leaving the function, by an exception too, if it has grown past
    // the limit: a 2048x2048 bitmap needs 16 MB, which is given back.
    struct Release {
        ~Release()
        {
            if (rgba.capacity() > KEPT_COPY_BYTES)
                std::vector<std::uint8_t>().swap(rgba);
        }
    } release;
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (_options.format == TextureFormat::BgraPacked4444) {
        const std::vector<std::uint16_t> packed = packed4444(rgba);
        // Rows are now 2-byte pixels without padding: at width 3 a row is 6 bytes, where an
        // alignment of 4 would make GL step 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _pixelWidth, _pixelHeight, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4,
                     packed.data());
    } else {
        const GLenum format = _bgra ? GL_BGRA_EXT : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), _pixelWidth, _pixelHeight, 0, format,
                     GL_UNSIGNED_BYTE, rgba.data());
    }
    // Must follow the upload, as the smaller levels are computed from level 0.
    if (mipMapping())
        glGenerateMipmap(GL_TEXTURE_2D);
}

void GLTexture::uploadPixels(int x, int y, int width, int height, const std::uint8_t* premultiplied,
                             PixelOrder order)
{
    if (_options.format != TextureFormat::Bgra || x < 0 || y < 0 || width < 0 || height < 0 ||
        x + width > _pixelWidth || y + height > _pixelHeight || !premultiplied)
        throw runtime::Error("Pixels do not fit the texture");
    if (_disposed || !_name || width == 0 || height == 0)
        return;
    const std::uint8_t* pixels = premultiplied;
    std::vector<std::uint8_t> swapped;
    // The bytes need swapping only when their order differs from that of the GL storage: 10, 20,
    // 30, 255 becomes 30, 20, 10, 255. Otherwise the caller's memory is passed straight to GL.
    if ((order == PixelOrder::Bgra) != _bgra) {
        // Red and blue change places.
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        swapped.resize(bytes);
        for (std::size_t i = 0; i < bytes; i += 4) {
            swapped[i] = premultiplied[i + 2];
            swapped[i + 1] = premultiplied[i + 1];
            swapped[i + 2] = premultiplied[i];
            swapped[i + 3] = premultiplied[i + 3];
        }
        pixels = swapped.data();
    }
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, _bgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (mipMapping())
        glGenerateMipmap(GL_TEXTURE_2D);
}

void GLTexture::bind(TextureSmoothing smoothing) const
{
    // With name 0 this unbinds the unit, and the return below keeps the parameter calls off GL's
    // default texture.
    glBindTexture(GL_TEXTURE_2D, _name);
    if (!_name)
        return;
    if (!_wrapSet)
        applyWrap();
    GLint mag = smoothing == TextureSmoothing::None ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    // Mipmap filters are chosen only when the levels exist; with one of them, a texture lacking
    // its levels would be incomplete and not sample its pixels.
    if (mipMapping())
        min = smoothing == TextureSmoothing::None        ? GL_NEAREST_MIPMAP_NEAREST
              : smoothing == TextureSmoothing::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                         : GL_LINEAR_MIPMAP_LINEAR;
    // The min filter alone serves as the cache key because each of its values goes with one mag
    // filter, and mipMapping() does not change after construction.
    if (min != _filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        _filter = min;
    }
}

void GLTexture::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    // Lets go of what the action holds, such as the source bitmap, which will not be needed again.
    _restoreAction = nullptr;
    if (_registry->alive) {
        _registry->textures.erase(this);
        if (_name)
            glDeleteTextures(1, &_name);
    }
    _name = 0;
}

void GLTexture::contextLost()
{
    // No glDeleteTextures here: the name went with the lost context. _disposed stays false, so
    // restore() can still bring the texture back.
    _name = 0;
}

void GLTexture::restore(bool runRestoreAction)
{
    if (_disposed)
        return;
    // Must come before the action, since uploadBitmap() does nothing while the name is 0. Without
    // an action the new storage keeps undefined contents.
    createName();
    if (runRestoreAction && _restoreAction)
        _restoreAction(*this);
}

void GLTexture::contextDestroyed()
{
    _name = 0;
}

} // namespace platform::display
