// Images: the BMP reader, the image record, frames and the transparent colour.
#include <gtest/gtest.h>

#include <string>

#include "BmpBuilder.h"
#include "platform/Dialogs.h"
#include "resources/BmpCodec.h"
#include "resources/ImageClass.h"
#include "startup/StreamClass.h"

namespace {

// Pixel values are 0x00RRGGBB. An image's transparent_color has red and blue the other way round,
// so the two can be compared directly only for colours such as white, black or magenta.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00,
                   kBlue = 0x0000FF, kMagenta = 0xFF00FF;

// A w x h picture cycling through colors, so neighbouring pixels and rows differ.
TBitmap Pattern(int w, int h, const std::vector<uint32_t>& colors) {
    TBitmap b(w, h);
    // Each row starts two colours further on: with six colours, row 0 begins at colour 0 and row 1
    // at colour 2.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Set(x, y, colors[size_t(x + 2 * y) % colors.size()]);
    return b;
}

// Eight ints (version, width, height, four reserved values, count) come before the bitmaps. The
// count can be given separately from the bitmaps, to build a record that promises more or fewer
// than it holds.
std::vector<uint8_t> ImageRecord(int32_t w, int32_t h,
                                 const std::vector<std::vector<uint8_t>>& subs,
                                 std::optional<int32_t> count = std::nullopt,
                                 int32_t version = kImageVersion) {
    CStream s;
    s.WriteInt(version);
    s.WriteInt(w);
    s.WriteInt(h);
    // Four different values, one of them negative, show a swapped order or a lost sign when they
    // are read back.
    for (int32_t r : {7, -8, 9, 10}) s.WriteInt(r);
    s.WriteInt(count ? *count : int32_t(subs.size()));
    for (const auto& b : subs) s.WriteBytes(b);
    return s.Bytes();
}

CImage LoadImage(const std::vector<uint8_t>& bytes, CStream* out = nullptr) {
    CStream s(bytes);
    CImage image;
    image.LoadFromStream(s);
    // The stream is copied out after loading, so the caller can look at its position and error or
    // go on reading behind the image. Whatever the caller's stream held before is replaced.
    if (out) *out = s;
    return image;
}

class ImageTest : public ::testing::Test {
protected:
    // Recorded dialogs outlive a test, so they are cleared for the tests that count them.
    void SetUp() override { ResetDialogs(); }
};

// --- BMP layouts -------------------------------------------------------------------------

struct DecodeCase {
    const char* name;
    BmpLayout layout;
    // Both the source of the file and the expected result, so its colours must survive the
    // layout's rounding unchanged.
    TBitmap picture;
};

// One layout variable is changed from case to case, so a setting stays in force until the next
// call of layout(). Inserting a case in the middle can therefore change the ones after it.
std::vector<DecodeCase> DecodeCases() {
    const std::vector<uint32_t> six = {kBlack, kWhite, kRed, kGreen, kBlue, kMagenta};
    std::vector<uint32_t> full = six;
    full.resize(256, 0x123456);
    auto layout = [](int bits) {
        BmpLayout s;
        s.bits = bits;
        return s;
    };
    std::vector<DecodeCase> cases;
    BmpLayout s = layout(1);
    s.palette = {kBlack, kWhite};
    // 11 pixels need one full byte and 3 bits of the next; two padding bytes complete the row.
    cases.push_back({"1 bit, 11 wide", s, Pattern(11, 3, {kBlack, kWhite, kWhite})});
    s = layout(4);
    s.palette = six;
    // Seven pixels leave half a byte over in each row.
    cases.push_back({"4 bits, 6 colours used", s, Pattern(7, 2, six)});
    s = layout(8);
    s.palette = six;
    cases.push_back({"8 bits, 6 colours used", s, Pattern(3, 2, six)});
    // 256 entries are a full palette, so MakeBmp leaves the declared count at 0, which the reader
    // has to take as 256.
    s.palette = full;
    cases.push_back({"8 bits, count 0 means 256", s, Pattern(3, 2, six)});
    s = layout(16);
    // 0x84 is stored as 16 of 31. The reader has to spread the 5 bits over the whole range to get
    // 0x84 back; a plain shift would give 0x80.
    cases.push_back({"16 bits 5-5-5", s, Pattern(3, 2, {kRed, kWhite, 0x848484, kBlue})});
    s.bitfields = true;
    // Every channel in these six colours is 0 or 255, and both ends of the range survive 5 or 6
    // bits exactly.
    cases.push_back({"16 bits 5-6-5 bit fields", s, Pattern(3, 2, six)});
    s.header_size = 108;
    cases.push_back({"16 bits 5-6-5, masks in a V4 header", s, Pattern(3, 2, six)});
    s = layout(24);
    cases.push_back({"24 bits bottom-up", s, Pattern(3, 2, six)});
    s.top_down = true;
    cases.push_back({"24 bits top-down", s, Pattern(3, 3, six)});
    s.top_down = false;
    s.zero_file_header = true;
    cases.push_back({"24 bits, file size and offset 0", s, Pattern(3, 2, six)});
    s = layout(24);
    // Two rows of 9 bytes padded to 12 make 24, and the 8 extra bytes bring the declared size to
    // 32. The bitmap's length has to include them.
    s.size_image = 2 * 12 + 8;
    s.extra_pixel_bytes = 8;
    cases.push_back({"24 bits, image size beyond the rows", s, Pattern(3, 2, six)});
    s = layout(24);
    // The table is not needed to decode 24-bit pixels, but its 3 * 4 bytes lie before them and
    // must be skipped.
    s.palette = {kBlack, kRed, kBlue};
    cases.push_back({"24 bits with a colour table", s, Pattern(3, 2, six)});
    s = layout(32);
    cases.push_back({"32 bits", s, Pattern(3, 2, six)});
    s.bitfields = true;
    // Red now sits in the lowest byte. A reader that ignored the masks would exchange red and
    // blue.
    s.masks[0] = 0xFF, s.masks[1] = 0xFF00, s.masks[2] = 0xFF0000;
    cases.push_back({"32 bits, swapped bit fields", s, Pattern(3, 2, six)});
    s = layout(8);
    // This header has no field for a colour count, so the six colours are padded to 256 entries of
    // 3 bytes.
    s.core = true;
    s.palette = six;
    cases.push_back({"core header, 8 bits", s, Pattern(5, 2, six)});
    s = layout(24);
    s.core = true;
    cases.push_back({"core header, 24 bits", s, Pattern(3, 2, six)});
    return cases;
}

TEST_F(ImageTest, DecodesEveryLayoutAndConsumesItExactly) {
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = MakeBmp(c.picture, c.layout);
        RBmpInfo info;
        std::string error;
        // The parse is asserted because the length means nothing after a failure.
        ASSERT_TRUE(ParseBmp(bytes.data(), bytes.size(), info, error)) << error;
        EXPECT_EQ(info.length, bytes.size());
        // Trailing bytes after the bitmap are not part of it.
        std::vector<uint8_t> longer = bytes;
        longer.insert(longer.end(), {1, 2, 3, 4, 5});
        ASSERT_TRUE(ParseBmp(longer.data(), longer.size(), info, error));
        EXPECT_EQ(info.length, bytes.size());

        std::optional<TBitmap> decoded = DecodeBmp(bytes.data(), bytes.size());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, c.picture.width);
        EXPECT_EQ(decoded->height, c.picture.height);
        EXPECT_EQ(decoded->pixels, c.picture.pixels);
    }
}

TEST_F(ImageTest, TwentyFourBitsWithoutImageSizeTakesPaddedRows) {
    // 3 pixels x 3 bytes = 9 bytes a row, rounded up to 12; 2 rows.
    std::vector<uint8_t> bytes = MakeBmp(Pattern(3, 2, {kRed, kBlue}));
    EXPECT_EQ(bytes.size(), 14u + 40u + 24u);
    // The same bitmap twice: a wrong length for the first would put the start of the second in the
    // wrong place, so the count of 2 and the empty remainder confirm the computed size.
    CStream s(ImageRecord(3, 2, {bytes, bytes}));
    CImage image;
    image.LoadFromStream(s);
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(image.count, 2);
    EXPECT_EQ(s.Remaining(), 0u);
}

// --- The image record --------------------------------------------------------------------

TEST_F(ImageTest, EmptyRecordIsEightIntsAndWhite) {
    std::vector<uint8_t> bytes = ImageRecord(5, 6, {});
    ASSERT_EQ(bytes.size(), 32u);
    // One byte more than the record shows that loading stops after its eight ints instead of
    // reading to the end.
    bytes.push_back(0xAB);
    CStream s;
    CImage image = LoadImage(bytes, &s);
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(s.Position(), 32u);
    EXPECT_EQ(image.count, 0);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 6);
    EXPECT_EQ(image.reserved, (std::array<int32_t, 4>{7, -8, 9, 10}));
    // With no bottom-left pixel to take the colour from, it is white.
    EXPECT_EQ(image.transparent_color, 0xFFFFFF);
    EXPECT_FALSE(image.GetBitmap(0));
}

TEST_F(ImageTest, RecordReadsSubimagesBackToBackAndWritesThemBack) {
    BmpLayout pal;
    pal.bits = 8;
    pal.palette = {kBlack, 0x336699, kGreen};
    BmpLayout b16;
    b16.bits = 16;
    b16.bitfields = true;
    // Subimage 0's bottom-left pixel is 0x336699 (RRGGBB): the game colour is 0x996633.
    std::vector<std::vector<uint8_t>> subs = {
        MakeBmp(Solid(4, 3, kGreen, 0x336699), pal),
        MakeBmp(Solid(4, 3, kRed, kBlack), b16),
        MakeBmp(Solid(4, 3, kBlue, kWhite)),
    };
    std::vector<uint8_t> bytes = ImageRecord(4, 3, subs);
    std::vector<uint8_t> with_next = bytes;
    // The int 42, lowest byte first, stands for whatever follows the image in a larger stream.
    with_next.insert(with_next.end(), {0x2A, 0, 0, 0});

    CStream s;
    CImage image = LoadImage(with_next, &s);
    ASSERT_FALSE(s.Failed()) << s.Error();
    EXPECT_EQ(s.ReadInt(), 42);
    EXPECT_EQ(image.count, 3);
    // Subimages are kept as their file bytes, not as decoded pixels. That is why saving can give
    // back the same record byte for byte, whatever layouts it holds.
    EXPECT_EQ(image.subimages, subs);
    // Only subimage 0 decides this colour; the black and white corners of the other two play no
    // part.
    EXPECT_EQ(image.transparent_color, 0x996633);
    EXPECT_TRUE(RecordedDialogs().empty());

    CStream out;
    image.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), bytes);
}

// A refused version is not a stream failure: the message is shown once, the image keeps width 1
// instead of the record's 4, and the remaining bytes stay unread.
TEST_F(ImageTest, UnacceptedVersionShowsItsMessageAndConsumesOnlyTheVersion) {
    CStream s;
    CImage image = LoadImage(ImageRecord(4, 3, {MakeBmp(TBitmap(4, 3))}, std::nullopt, 301), &s);
    EXPECT_EQ(s.Position(), 4u);
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(image.count, 0);
    EXPECT_EQ(image.width, 1);
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    EXPECT_EQ(RecordedDialogs()[0].text, "Internal error in image version.");
    CStream out;
    image.SaveToStream(out);
    // 301 is 0x012D. Saving writes the version that was read and nothing after it.
    EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{0x2D, 0x01, 0, 0}));
}

TEST_F(ImageTest, DamagedSubimagesFailTheStreamWithAMessage) {
    std::vector<uint8_t> good = MakeBmp(Pattern(3, 2, {kRed, kBlue}));
    // Overwrites four bytes of the good file. The file header takes 14 bytes, so width is at 18,
    // height at 22, bits at 28, compression at 30, image size at 34 and colours used at 46. Bits
    // is a 2-byte field: patching it also writes zeros over the low half of compression, which is
    // 0 there anyway.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[offset + size_t(i)] = uint8_t(value >> (8 * i));
        return b;
    };
    BmpLayout rle8;
    rle8.bits = 8;
    rle8.palette = {kRed, kBlue};
    // Only the header claims run-length coding; the rows are plain. The refusal has to come from
    // the compression field.
    rle8.compression = 1;
    BmpLayout rle4 = rle8;
    rle4.bits = 4;
    rle4.compression = 2;
    // The last 3 bytes are just the padding of the final row (9 colour bytes, then 3 zeros), and
    // even a bitmap lacking no more than that is refused.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    std::vector<uint8_t> not_bmp = good;
    not_bmp[0] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // A part of the expected stream error, so that a case cannot pass by failing for a
        // different reason.
        const char* reason;
    } cases[] = {
        {"no BM", not_bmp, "no BM signature"},
        {"RLE8", MakeBmp(Pattern(3, 2, {kRed, kBlue}), rle8), "RLE"},
        {"RLE4", MakeBmp(Pattern(3, 2, {kRed, kBlue}), rle4), "RLE"},
        {"JPEG inside", patched(30, 4), "compression"},
        {"2 bits", patched(28, 2), "bits per pixel"},
        {"header size 20", patched(14, 20), "header size"},
        {"header size 2 billion", patched(14, 2000000000), "ends inside its headers"},
        {"width 0", patched(18, 0), "out of range"},
        {"width -3", patched(18, uint32_t(-3)), "out of range"},
        {"height 0", patched(22, 0), "out of range"},
        {"width 2 billion", patched(18, 2000000000), "out of range"},
        {"height -2 billion", patched(22, uint32_t(-2000000000)), "out of range"},
        {"image size past the end", patched(34, 0x7FFFFFFF), "ends inside its pixels"},
        {"image size below the rows", patched(34, 4), "too small"},
        {"2 billion colours used", patched(46, 2000000000), "colour table"},
        {"pixels cut short", truncated, "ends inside its pixels"},
        {"nothing at all", {}, "ends inside its headers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty case may pass a null pointer with size 0, which the decoder has to accept.
        EXPECT_FALSE(DecodeBmp(c.bytes.data(), c.bytes.size()));
        CStream s;
        // A good subimage comes first, so the message must name number 1 and the one already read
        // must be kept.
        CImage image = LoadImage(ImageRecord(3, 2, {good, c.bytes}), &s);
        EXPECT_TRUE(s.Failed());
        EXPECT_NE(s.Error().find("subimage 1"), std::string::npos) << s.Error();
        EXPECT_NE(s.Error().find(c.reason), std::string::npos) << s.Error();
        EXPECT_EQ(image.count, 1);
        EXPECT_EQ(image.subimages.size(), 1u);
    }
}

TEST_F(ImageTest, CountsTheFileCannotHoldStopAtItsEnd) {
    std::vector<uint8_t> good = MakeBmp(Pattern(3, 2, {kRed, kBlue}));
    CStream s;
    // The record promises two billion subimages and holds one. Loading has to be limited by the
    // bytes present, not by the count; the one that could be read stays.
    CImage image = LoadImage(ImageRecord(3, 2, {good}, 2000000000), &s);
    EXPECT_TRUE(s.Failed());
    EXPECT_EQ(image.count, 1);

    // A negative count is treated as none and is no failure. The stream is replaced by this call,
    // so the failure above does not carry over.
    CImage none = LoadImage(ImageRecord(3, 2, {}, -5), &s);
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(none.count, 0);
}

TEST_F(ImageTest, AbsurdFrameSizesFailBeforeAnySubimage) {
    std::vector<uint8_t> good = MakeBmp(Pattern(3, 2, {kRed, kBlue}));
    // Zero, negative and huge sides, and last a square of 67,108,864 pixels. A valid subimage
    // follows each time, so a count of 0 shows that the size is checked first.
    for (auto [w, h] : {std::pair{0, 2}, {3, -1}, {100000, 2}, {3, 2000000000}, {8192, 8192}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        CStream s;
        CImage image = LoadImage(ImageRecord(w, h, {good}), &s);
        EXPECT_TRUE(s.Failed());
        EXPECT_NE(s.Error().find("Invalid image size"), std::string::npos);
        EXPECT_EQ(image.count, 0);
        // A frame of such an image is empty rather than a huge allocation.
        EXPECT_TRUE(image.GetFrame(0).Empty());
    }
}

// --- Frames ------------------------------------------------------------------------------

TEST_F(ImageTest, FrameIsFilledWithTheTransparentColourAndLeavesOutItsOwnKey) {
    // Subimage 1 is smaller than the frame and keyed by green, its bottom-left pixel.
    TBitmap sub1(3, 2, kGreen);
    sub1.Set(1, 0, kRed);
    sub1.Set(2, 1, kBlue);
    sub1.Set(2, 0, kMagenta); // the image's transparent colour, drawn like any other
    CImage image =
        LoadImage(ImageRecord(4, 3, {MakeBmp(Solid(4, 3, kRed, kMagenta)), MakeBmp(sub1)}));
    ASSERT_EQ(image.count, 2);
    // Magenta is the same with red and blue exchanged, so this check does not depend on the
    // channel order.
    ASSERT_EQ(image.transparent_color, PixelToColor(kMagenta));

    TBitmap frame = image.GetFrame(1);
    ASSERT_EQ(frame.width, 4);
    ASSERT_EQ(frame.height, 3);
    // The green pixels were skipped and show the background. The magenta one at (2, 0) was drawn,
    // but cannot be told from it.
    TBitmap expected(4, 3, kMagenta);
    expected.Set(1, 0, kRed);
    expected.Set(2, 1, kBlue);
    EXPECT_EQ(frame.pixels, expected.pixels);

    std::optional<TBitmap> bitmap = image.GetBitmap(1);
    ASSERT_TRUE(bitmap);
    // GetBitmap gives the subimage in its own size with its green key still in place, unlike
    // GetFrame.
    EXPECT_EQ(bitmap->pixels, sub1.pixels);

    // An index outside the list gives a frame of background only, while GetBitmap gives nothing.
    EXPECT_EQ(image.GetFrame(2).pixels, TBitmap(4, 3, kMagenta).pixels);
    EXPECT_EQ(image.GetFrame(-1).pixels, TBitmap(4, 3, kMagenta).pixels);
    EXPECT_FALSE(image.GetBitmap(2));
    EXPECT_FALSE(image.GetBitmap(-1));
}

TEST_F(ImageTest, FramesFollowAChangedSubimage) {
    CImage image = LoadImage(ImageRecord(2, 2, {MakeBmp(Solid(2, 2, kRed, kWhite))}));
    EXPECT_EQ(image.GetFrame(0).At(0, 0), kRed);
    // Replacing the bytes directly must be enough for the next frame to show them; a frame kept
    // from the call above would still be red.
    image.subimages[0] = MakeBmp(Solid(2, 2, kBlue, kWhite));
    EXPECT_EQ(image.GetFrame(0).At(0, 0), kBlue);
    image.subimages[0] = MakeBmp(Solid(2, 2, kBlue, kBlack));
    // The transparent colour does not belong to that: after changing subimage 0 it has to be
    // updated explicitly.
    image.UpdateTransparentColor();
    EXPECT_EQ(image.transparent_color, 0);
}

} // namespace
