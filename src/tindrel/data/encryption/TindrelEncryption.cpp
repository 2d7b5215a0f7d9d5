/*
 * Encrypts data bytes into a file form and turns that form back. Going out, the plain bytes are
 * padded and encrypted behind their IV, then compressed if asked, and the marker is put in front
 * last. Coming in, the steps run in reverse, so both calls need the same key, marker and
 * compression settings. A missing marker gives an empty result, while a body that cannot be
 * decoded throws. The helpers work on their own copies, so the caller's array keeps its content
 * and read position.
 */
#include "tindrel/data/encryption/TindrelEncryption.hpp"

#include <algorithm>
#include <cstdint>
#include <nettle/base64.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <nettle/hmac.h>
#include <sys/random.h>
#include <vector>
#include <zlib.h>

#include "platform/runtime/Error.hpp"

namespace tindrel::data::encryption {

using platform::runtime::ByteArray;
using platform::runtime::DataError;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::size_t BLOCK = BLOWFISH_BLOCK_SIZE; // 8
constexpr std::size_t SIGNATURE_LENGTH = 20;

/// The Blowfish key schedule for a key text. The schedule holds key material, so it is wiped
/// when it goes.
class BlowfishKey {
public:
    explicit BlowfishKey(std::string_view key)
    {
        // Checked before the key reaches the cipher, so callers that build a BlowfishKey first
        // need no key check of their own.
        if (key.empty() || key.size() > BLOWFISH_MAX_KEY_SIZE)
            throw DataError(TindrelEncryption::ERROR_KEY_LENGTH);
        // The result only flags weak keys, which still encrypt and decrypt as the standard defines.
        static_cast<void>(
            blowfish_set_key(&_ctx, key.size(), reinterpret_cast<const std::uint8_t*>(key.data())));
    }
    ~BlowfishKey()
    {
        // Writes through a volatile pointer must be carried out, whereas a plain fill of an object
        // about to die could be optimized away.
        volatile auto* p = reinterpret_cast<volatile std::uint8_t*>(&_ctx);
        for (std::size_t i = 0; i < sizeof(_ctx); ++i)
            p[i] = 0;
    }
    // A copy would put the key schedule in a second place in memory.
    BlowfishKey(const BlowfishKey&) = delete;
    BlowfishKey& operator=(const BlowfishKey&) = delete;

    const blowfish_ctx* ctx() const { return &_ctx; }

private:
    blowfish_ctx _ctx{};
};

Bytes rest(const ByteArray& bytes)
{
    // Copies from the read position to the end without moving it; at the end of the data the
    // result is empty.
    return Bytes(bytes.bytes().begin() + static_cast<std::ptrdiff_t>(bytes.position()), bytes.bytes().end());
}

Bytes randomIv()
{
    Bytes iv(BLOCK);
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from what is already filled.
    while (filled < iv.size()) {
        const ssize_t got = getrandom(iv.data() + filled, iv.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw DataError(TindrelEncryption::ERROR_RANDOM);
        }
        filled += static_cast<std::size_t>(got);
    }
    return iv;
}

Bytes deflateRaw(const Bytes& in)
{
    z_stream z{};
    // Negative window bits select raw DEFLATE with no zlib header or checksum; inflateRaw must use
    // the same -15.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw DataError(TindrelEncryption::ERROR_DEFLATE);
    // deflateBound gives the worst-case size, so a single Z_FINISH call can complete the stream,
    // and any result but Z_STREAM_END is a failure.
    Bytes out(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    // Read before deflateEnd, and used to cut the buffer from its worst-case size to the real
    // length.
    const auto produced = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw DataError(TindrelEncryption::ERROR_DEFLATE);
    out.resize(produced);
    return out;
}

/// Inflates one whole raw DEFLATE stream. A stream that ends early, has bytes after its end,
/// or grows beyond MAX_DATA_SIZE is an error.
Bytes inflateRaw(const Bytes& in)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        throw DataError(TindrelEncryption::ERROR_INFLATE);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    Bytes out;
    std::uint8_t chunk[16384];
    int rc = Z_OK;
    // Each round inflates at most one chunk of 16384 bytes. For 20000 bytes of output the first
    // round fills the chunk and a later one appends the remaining 3616. Every way out of the loop
    // by exception calls inflateEnd first, as zlib's state is not freed by itself.
    while (rc != Z_STREAM_END) {
        z.next_out = chunk;
        z.avail_out = sizeof(chunk);
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ran out before the stream's end.
            inflateEnd(&z);
            throw DataError(TindrelEncryption::ERROR_INFLATE);
        }
        const std::size_t produced = sizeof(chunk) - z.avail_out;
        // Tested before appending, so the output never grows past the limit, however small the
        // input was.
        if (out.size() + produced > TindrelEncryption::MAX_DATA_SIZE) {
            inflateEnd(&z);
            throw DataError(TindrelEncryption::ERROR_TOO_LARGE);
        }
        out.insert(out.end(), chunk, chunk + produced);
        // Input used up with no output and no end marker means a cut-off stream.
        if (rc == Z_OK && produced == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            throw DataError(TindrelEncryption::ERROR_INFLATE);
        }
    }
    // Taken before inflateEnd so the state can be freed ahead of the throw.
    const bool trailing = z.avail_in != 0;
    inflateEnd(&z);
    if (trailing)
        throw DataError(TindrelEncryption::ERROR_INFLATE);
    return out;
}

Bytes contentIv(const Bytes& plain, std::string_view key)
{
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
    hmac_sha256_update(&ctx, plain.size(), plain.data());
    Bytes digest(SHA256_DIGEST_SIZE);
    hmac_sha256_digest(&ctx, digest.size(), digest.data());
    // Only the first 8 of the digest's 32 bytes are kept, as CBC needs an IV of one block.
    digest.resize(BLOCK);
    return digest;
}

Bytes encryptEnvelope(const Bytes& plain, std::string_view key, TindrelEncryption::Iv ivSource)
{
    const BlowfishKey bf(key);
    // The pad is 1 to 8 bytes, never 0, so decryption can always read it from the last byte. 13
    // plain bytes get 3 bytes of value 3; 8 plain bytes get a full block of eights; empty input
    // becomes one block.
    const std::size_t pad = BLOCK - plain.size() % BLOCK;
    Bytes padded(plain);
    padded.insert(padded.end(), pad, static_cast<std::uint8_t>(pad));

    Bytes out = ivSource == TindrelEncryption::Iv::FromContent ? contentIv(plain, key) : randomIv();
    Bytes iv = out; // cbc_encrypt updates the IV in place
    // Growing the vector keeps the IV in the first 8 bytes, and the cipher text follows it: 13
    // plain bytes give 8 + 16 = 24.
    out.resize(BLOCK + padded.size());
    cbc_encrypt(bf.ctx(), reinterpret_cast<nettle_cipher_func*>(&blowfish_encrypt), BLOCK, iv.data(), padded.size(),
                out.data() + BLOCK, padded.data());
    return out;
}

Bytes decryptEnvelope(const Bytes& envelope, std::string_view key)
{
    const BlowfishKey bf(key);
    if (envelope.size() < BLOCK)
        throw DataError(TindrelEncryption::ERROR_NO_IV);
    const std::size_t cipherLength = envelope.size() - BLOCK;
    // CBC works on whole blocks, and padding makes even empty data one block long, so zero length
    // is refused too. This also guarantees that plain.back() below has a byte to read.
    if (cipherLength == 0 || cipherLength % BLOCK != 0)
        throw DataError(TindrelEncryption::ERROR_BLOCKS);
    Bytes iv(envelope.begin(), envelope.begin() + BLOCK);
    Bytes plain(cipherLength);
    cbc_decrypt(bf.ctx(), reinterpret_cast<nettle_cipher_func*>(&blowfish_decrypt), BLOCK, iv.data(), cipherLength,
                plain.data(), envelope.data() + BLOCK);
    const std::uint8_t pad = plain.back();
    // The range must be checked before pad is used to step back from the end, or the step could
    // pass the start of the buffer.
    if (pad < 1 || pad > BLOCK)
        throw DataError(TindrelEncryption::ERROR_PADDING);
    if (!std::all_of(plain.end() - pad, plain.end(), [pad](std::uint8_t b) { return b == pad; }))
        throw DataError(TindrelEncryption::ERROR_PADDING);
    plain.resize(plain.size() - pad);
    return plain;
}

} // namespace

const std::string& TindrelEncryption::signatureBase64()
{
    static const std::string encoded = [] {
        // The 15 marker bytes encode to 15 / 3 * 4 = 20 characters, which must stay equal to
        // SIGNATURE_LENGTH.
        std::string out(BASE64_ENCODE_RAW_LENGTH(ENCRYPTION_SIGNATURE.size()), '\0');
        base64_encode_raw(out.data(), ENCRYPTION_SIGNATURE.size(),
                          reinterpret_cast<const std::uint8_t*>(ENCRYPTION_SIGNATURE.data()));
        return out;
    }();
    return encoded;
}

bool TindrelEncryption::checkForSignature(ByteArray& bytes)
{
    const std::size_t start = bytes.position();
    // A destructor puts the position back, so this also happens when a read throws for lack of
    // data.
    struct Restore {
        ByteArray& b;
        std::size_t at;
        ~Restore() { b.setPosition(at); }
    } restore{bytes, start};

    if (bytes.readUnsignedShort() != SIGNATURE_LENGTH)
        return false;
    // Twenty Base64 characters without padding decode one to one, so comparing the encoded
    // text is the same as decoding it and comparing the marker.
    return bytes.readUTFBytes(SIGNATURE_LENGTH) == signatureBase64();
}

std::optional<ByteArray> TindrelEncryption::decryptBytes(ByteArray& bytes, std::string_view key, bool hasSignature,
                                                         bool isCompressed)
{
    ByteArray work(rest(bytes));
    if (hasSignature) {
        if (!checkForSignature(work))
            return std::nullopt;
        // The check leaves the position at the marker, so its 2 length bytes and 20 characters are
        // skipped here.
        work.setPosition(2 + SIGNATURE_LENGTH);
    }
    Bytes body = rest(work);
    if (isCompressed)
        body = inflateRaw(body);
    return ByteArray(decryptEnvelope(body, key));
}

ByteArray TindrelEncryption::encryptBytes(ByteArray& bytes, std::string_view key, bool addSignature, bool compress,
                                         Iv iv)
{
    const Bytes plain = rest(bytes);
    if (plain.size() > MAX_DATA_SIZE)
        throw DataError(ERROR_TOO_LARGE);
    Bytes body = encryptEnvelope(plain, key, iv);
    // The envelope, IV included, is what gets compressed, which is why decryptBytes inflates
    // before it looks for the IV.
    if (compress)
        body = deflateRaw(body);
    ByteArray out;
    if (addSignature) {
        out.writeUnsignedShort(SIGNATURE_LENGTH);
        out.writeUTFBytes(signatureBase64());
    }
    out.writeBytes(body);
    // Writing leaves the position at the end; callers read from the start.
    out.setPosition(0);
    return out;
}

} // namespace tindrel::data::encryption
