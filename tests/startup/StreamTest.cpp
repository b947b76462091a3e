/*
 * Pins down the byte format of CStream: what each primitive looks like in memory, how far each
 * read moves the position and what happens at the end of the data. Reads are checked against
 * handwritten bytes and writes against an expected array, so an error shared by reader and writer
 * would still show. The last test sends the same data through a file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "TempFolder.h"
#include "startup/StreamClass.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(StreamTest, ReadsThePrimitivesLittleEndian) {
    struct IntCase {
        Bytes bytes;
        int32_t value;
        bool as_bool;
    };
    // The lowest byte comes first, so 04 03 02 01 reads as 0x01020304. A bool is the same four
    // bytes tested for being above 0, which makes -1 false.
    const IntCase ints[] = {
        {{0x04, 0x03, 0x02, 0x01}, 0x01020304, true},
        {{0x00, 0x00, 0x00, 0x00}, 0, false},
        {{0x01, 0x00, 0x00, 0x00}, 1, true},
        {{0x02, 0x00, 0x00, 0x00}, 2, true}, // any value above 0 is true
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1, false},
        {{0x00, 0x00, 0x00, 0x80}, std::numeric_limits<int32_t>::min(), false},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.value);
        CStream as_int(c.bytes);
        EXPECT_EQ(as_int.ReadInt(), c.value);
        // Needs its own stream, because the int read has already moved the first one to its end.
        CStream as_bool(c.bytes);
        EXPECT_EQ(as_bool.ReadBool(), c.as_bool);
        EXPECT_EQ(as_bool.Position(), 4u);
    }

    // -1.5 is the double 0xBFF8000000000000, stored with its lowest byte first.
    CStream real(Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xBF});
    EXPECT_EQ(real.ReadReal(), -1.5);
    EXPECT_EQ(real.Position(), 8u);
}

TEST(StreamTest, StringLengthsOfZeroOrLessReadAsEmptyAndTakeFourBytes) {
    struct Case {
        Bytes bytes;
        std::string text;
        size_t consumed;
    };
    // In the last case the length 3 covers a byte above 127 and a zero byte. Neither ends the
    // text, and 4 + 3 bytes are consumed, leaving the 'x'.
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x00, 'x'}, "", 4},
        {{0xFB, 0xFF, 0xFF, 0xFF, 'x'}, "", 4}, // -5: no bytes follow
        {{0x03, 0x00, 0x00, 0x00, 'a', 0xE9, 0x00, 'x'}, std::string("a\xE9\0", 3), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.consumed);
        CStream in(c.bytes);
        EXPECT_EQ(in.ReadString(), c.text);
        EXPECT_EQ(in.Position(), c.consumed);
        EXPECT_FALSE(in.Failed());
    }
}

TEST(StreamTest, WritesThePrimitivesAsTheReadersTakeThem) {
    CStream out;
    out.WriteString("");
    out.WriteBool(true);
    out.WriteBool(false);
    out.WriteInt(-2);
    // The hex escape stops before k, which is no hex digit, so the string has two bytes.
    out.WriteString("\xC0k");
    out.WriteReal(1.0);
    const Bytes expected = {
        0x00, 0x00, 0x00, 0x00,                        // ""
        0x01, 0x00, 0x00, 0x00,                        // true
        0x00, 0x00, 0x00, 0x00,                        // false
        0xFE, 0xFF, 0xFF, 0xFF,                        // -2
        0x02, 0x00, 0x00, 0x00, 0xC0, 'k',             // one byte a character
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F // 1.0
    };
    EXPECT_EQ(out.Bytes(), expected);

    // Reals come back bit for bit, whatever they hold.
    const double reals[] = {0.1, -0.0, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::denorm_min(), std::nan("")};
    CStream written;
    for (double r : reals) written.WriteReal(r);
    CStream in(written.Bytes());
    for (double r : reals) {
        double back = in.ReadReal();
        // Compares bits because NaN is unequal to itself and -0.0 equals 0.0, so == would fail on
        // the one and miss a lost sign on the other.
        EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0) << r;
    }
}

TEST(StreamTest, ReadingPastTheEndFailsWithoutConsumingAndStaysFailed) {
    // One byte short of an int: the three bytes present are not consumed in part.
    CStream in(Bytes{0x01, 0x00, 0x00});
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Error(), "Stream read error");
    EXPECT_EQ(in.Position(), 0u);

    // A string longer than the rest of the file: its length is read, nothing else.
    CStream longer(Bytes{0x0A, 0x00, 0x00, 0x00, 'a', 'b', 'c', 0x00});
    EXPECT_EQ(longer.ReadString(), "");
    EXPECT_TRUE(longer.Failed());
    EXPECT_EQ(longer.Position(), 4u);
    // Once failed, every read gives a zero value and the position stays.
    EXPECT_EQ(longer.ReadInt(), 0);
    EXPECT_EQ(longer.ReadBool(), false);
    EXPECT_EQ(longer.Position(), 4u);

    // A length of two billion allocates nothing.
    CStream huge(Bytes{0x00, 0x94, 0x35, 0x77, 'a'});
    EXPECT_EQ(huge.ReadString(), "");
    EXPECT_TRUE(huge.Failed());
}

TEST(StreamTest, FilesRoundTrip) {
    TempFolder folder;
    CStream out;
    out.WriteInt(320);
    out.WriteString("demo");
    ASSERT_TRUE(out.SaveToFile(folder.Path() + "g.vlk"));

    // A second stream has to get everything from the file, as it shares no buffer with the writer.
    CStream in;
    ASSERT_TRUE(in.OpenRead(folder.Path() + "g.vlk"));
    EXPECT_EQ(in.ReadInt(), 320);
    EXPECT_EQ(in.ReadString(), "demo");
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_FALSE(in.Failed());

    CStream missing;
    // A file that is not there is reported by the return value.
    EXPECT_FALSE(missing.OpenRead(folder.Path() + "none.vlk"));
}

} // namespace
