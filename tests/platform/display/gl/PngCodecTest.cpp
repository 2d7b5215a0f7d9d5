/*
 * Checks PNG encoding and decoding in memory and on disk, and the image comparison that golden
 * tests rely on. Round trips must return equal bitmaps, alone or in a batch, and bad input must
 * end in a DataError or, in a batch, in an empty slot. A helper forges header sizes to test the
 * limit on dimensions. The comparison tests cover tolerance, counting and the image written on
 * failure.
 */
#include "platform/display/PngCodec.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/GoldenImage.hpp"
#include "platform/runtime/Error.hpp"

using platform::display::BitmapData;
using platform::display::GoldenImage;
using platform::display::PngCodec;
using platform::runtime::DataError;
using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

TEST(PngCodecTest, RoundTripKeepsEveryChannelIncludingPartialAlpha)
{
    BitmapData bitmap(3, 2, 0x00000000);
    bitmap.setPixel(0, 0, 0xFFFF0000);
    bitmap.setPixel(1, 0, 0x8000FF00);
    // With an alpha of 1, premultiplying would round these colour channels down to 0. They survive
    // only if the colours are stored as they are.
    bitmap.setPixel(2, 1, 0x01020304);
    const BitmapData decoded = PngCodec::decode(PngCodec::encode(bitmap));
    EXPECT_EQ(decoded, bitmap);
    EXPECT_EQ(decoded.getPixel(1, 0), 0x8000FF00u);
}

TEST(PngCodecTest, DecodingManyAtOnceGivesEachImageAsDecodeDoesInOrderWithNoneForOneItRefuses)
{
    std::vector<BitmapData> bitmaps;
    std::vector<std::vector<std::uint8_t>> images;
    for (int i = 0; i < 9; ++i) {
        // Sizes grow from 1 x 1 to 57 x 11 and the first pixel differs for each index, so a result
        // in the wrong slot is noticed. Index 5 gives 0x80050A0F.
        BitmapData bitmap(1 + i * 7, 1 + (i % 3) * 5, 0x00000000);
        bitmap.setPixel(0, 0, 0x80000000u | static_cast<std::uint32_t>(i * 0x010203));
        images.push_back(PngCodec::encode(bitmap));
        bitmaps.push_back(std::move(bitmap));
    }
    // Slot 4 becomes a broken image and an empty one is appended, so there are ten images for nine
    // bitmaps. Neither may disturb its neighbours.
    images[4] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    images.push_back({});
    // The result must not depend on the thread count, including 0 and more threads than there are
    // images.
    for (const int threads : {0, 1, 3, 16}) {
        SCOPED_TRACE(threads);
        const auto decoded = PngCodec::decodeAll(images, threads);
        ASSERT_EQ(decoded.size(), images.size());
        for (std::size_t i = 0; i < bitmaps.size(); ++i) {
            if (i == 4) {
                EXPECT_FALSE(decoded[i].has_value());
                continue;
            }
            ASSERT_TRUE(decoded[i].has_value()) << i;
            EXPECT_EQ(*decoded[i], bitmaps[i]) << i;
        }
        EXPECT_FALSE(decoded.back().has_value());
    }
    EXPECT_TRUE(PngCodec::decodeAll({}, 4).empty());
}

TEST(PngCodecTest, RejectsWhatIsNoPng)
{
    // Only the start of the message is compared, as the rest describes the particular failure.
    EXPECT_THAT([] { PngCodec::decode({}); }, ThrowsMessage<DataError>(StartsWith("Invalid PNG image: ")));
    EXPECT_THAT([] { PngCodec::decode({0x89, 'P', 'N', 'G', 1, 2, 3}); },
                ThrowsMessage<DataError>(StartsWith("Invalid PNG image: ")));
    EXPECT_THAT([] { PngCodec::readFile("/nonexistent/x.png"); },
                ThrowsMessage<DataError>(testing::StrEq("PNG file not found: /nonexistent/x.png")));
    EXPECT_THAT([] { PngCodec::encode(BitmapData()); }, ThrowsMessage<DataError>(HasSubstr("empty bitmap")));
}

namespace {
// A valid 1x1 PNG whose header then claims another size, its checksum mended so that the
// decoder believes it.
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> png = PngCodec::encode(BitmapData(1, 1, 0xFF00FF00));
    const auto putBigEndian = [&png](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // A PNG opens with an 8-byte signature, a 4-byte length and the 4-byte chunk type, so the
    // width is at 16 and the height at 20. The 13 bytes of header data end at 28 and their
    // checksum follows at 29.
    putBigEndian(16, width);
    putBigEndian(20, height);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) { // chunk type and IHDR data
        crc ^= png[i];
        // CRC-32 one bit at a time: 0u - (crc & 1u) is all ones when the low bit is set and 0
        // otherwise, so the polynomial is applied only when needed.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    putBigEndian(29, crc ^ 0xFFFFFFFFu);
    return png;
}
} // namespace

TEST(PngCodecTest, AHeaderClaimingAHugeImageIsRefusedBeforeItsPixelsAreAllocated)
{
    // The last two pairs exceed the limit by one on a single side, so width and height must each
    // be checked, not just their product.
    const std::pair<std::uint32_t, std::uint32_t> huge[] = {{30000, 30000}, {1000000, 1000000}, {8193, 1}, {1, 8193}};
    for (const auto& c : huge)
        EXPECT_THAT([&] { PngCodec::decode(pngClaiming(c.first, c.second)); },
                    ThrowsMessage<DataError>(testing::StrEq("Invalid PNG image: " + std::to_string(c.first) + "x" +
                                                            std::to_string(c.second) + " is larger than 8192 pixels on a side")));
    // Within the limit, the same lie is found when the pixels run short.
    EXPECT_THAT([] { PngCodec::decode(pngClaiming(64, 64)); }, ThrowsMessage<DataError>(StartsWith("Invalid PNG image: ")));
    // Claiming the true size must still decode, which shows that the helper's checksum is right
    // and the refusals above come from the size.
    EXPECT_EQ(PngCodec::decode(pngClaiming(1, 1)).getPixel(0, 0), 0xFF00FF00u);
}

TEST(GoldenImageTest, ToleratesSmallChannelDifferencesAndCountsTheRest)
{
    BitmapData expected(4, 4, 0xFF808080);
    BitmapData actual = expected;
    actual.setPixel(0, 0, 0xFF828080); // within tolerance 2
    EXPECT_TRUE(GoldenImage::compare(actual, expected, 2).matches);

    actual.setPixel(3, 2, 0xFF808090);
    // Two pixels now differ, but the first is off by just 2 and is not counted. The other is off
    // by 0x90 - 0x80 = 16.
    const auto strict = GoldenImage::compare(actual, expected, 2);
    EXPECT_FALSE(strict.matches);
    EXPECT_EQ(strict.differingPixels, 1);
    EXPECT_EQ(strict.largestDifference, 16);
    EXPECT_THAT(strict.message, HasSubstr("first at (3, 2)"));
    // The last argument is the number of differing pixels allowed; with 1 the same pair matches.
    EXPECT_TRUE(GoldenImage::compare(actual, expected, 2, 1).matches);

    EXPECT_THAT(GoldenImage::compare(BitmapData(4, 3), expected).message, HasSubstr("size differs"));
}

TEST(GoldenImageTest, WritesTheActualImageWhenTheGoldenIsMissingOrDiffers)
{
    const auto dir = std::filesystem::temp_directory_path() / "golden-image-test";
    // Clears what an earlier run may have left, so the checks on which files exist start from
    // nothing.
    std::filesystem::remove_all(dir);
    const BitmapData image(2, 2, 0xFF0000FF);
    // A missing golden image is a failure, but the actual image is still written under the
    // golden's name with ".actual" added.
    const auto missing = GoldenImage::compareWithFile(image, (dir / "none.png").string(), dir.string());
    EXPECT_FALSE(missing.matches);
    EXPECT_THAT(missing.message, HasSubstr("golden image missing"));
    EXPECT_EQ(PngCodec::readFile((dir / "none.actual.png").string()), image);

    PngCodec::writeFile(image, (dir / "same.png").string());
    // A match leaves no actual image behind.
    EXPECT_TRUE(GoldenImage::compareWithFile(image, (dir / "same.png").string(), dir.string()).matches);
    EXPECT_FALSE(std::filesystem::exists(dir / "same.actual.png"));
    std::filesystem::remove_all(dir);
}
