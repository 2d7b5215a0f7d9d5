/*
 * Follows the single position that a ByteArray uses for both writing and reading. Each access
 * starts there, puts the high byte first and moves the position on, while a read that wants more
 * than is left throws and leaves it where it was.
 */
#include "platform/runtime/ByteArray.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"

using platform::runtime::ByteArray;
using platform::runtime::DataError;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(ByteArrayTest, WritesAndReadsBigEndianAtThePosition)
{
    ByteArray b;
    b.writeUnsignedShort(0x1234);
    b.writeUTFBytes("ab");
    EXPECT_THAT(b.bytes(), ElementsAre(0x12, 0x34, 'a', 'b'));
    b.setPosition(1);
    b.writeUnsignedShort(0xFFFE); // overwrites one byte and the next
    EXPECT_THAT(b.bytes(), ElementsAre(0x12, 0xFF, 0xFE, 'b'));
    b.setPosition(0);
    EXPECT_EQ(b.readUnsignedShort(), 0x12FF);
    // The literal is split because a hex escape swallows every hex digit after it, and b is one.
    EXPECT_EQ(b.readUTFBytes(2), "\xFE" "b");
    EXPECT_EQ(b.bytesAvailable(), 0u);
    // A position past the end is pulled back to the length, here 4.
    b.setPosition(99);
    EXPECT_EQ(b.position(), 4u);
}

TEST(ByteArrayTest, ReadingPastTheEndFailsAndKeepsThePosition)
{
    ByteArray b = ByteArray::fromString("abc");
    b.setPosition(2);
    EXPECT_THAT([&] { b.readUnsignedShort(); },
                ThrowsMessage<DataError>(StrEq("End of data: 2 bytes wanted at position 2, 1 available.")));
    EXPECT_THAT([&] { b.readBytes(5); },
                ThrowsMessage<DataError>(StrEq("End of data: 5 bytes wanted at position 2, 1 available.")));
    EXPECT_EQ(b.position(), 2u);
    EXPECT_EQ(b.toString(), "abc");
}
