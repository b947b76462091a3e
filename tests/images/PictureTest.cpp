// Picture files: ".vlx" through our own reader, other extensions through the platform loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BmpBuilder.h"
#include "resources/ImageClass.h"

namespace {

namespace fs = std::filesystem;

// The CRC-32 that PNG chunks carry, computed bit by bit from the lowest bit up. The value is
// inverted on entry and on exit, so the result for one piece of data can be passed in as crc to
// continue with the next.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// PNG lengths and checksums are stored highest byte first, the reverse of PutLE.
void PutBE(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBE(out, uint32_t(data.size()));
    // The type must have four characters; its closing zero is not copied. The checksum covers type
    // and data, while the length before them counts the data alone.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE(out, Crc32(body.data(), body.size()));
}

// An 8-bit RGB PNG of the bitmap, its pixels in one stored (uncompressed) deflate block.
std::vector<uint8_t> MakePng(const TBitmap& b) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < b.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < b.width; ++x)
            for (int shift : {16, 8, 0}) raw.push_back(uint8_t(b.At(x, y) >> shift));
    }
    // A zlib header, then the mark of a last, stored block, its length in 16 bits and the
    // complement of that length. A 3 x 2 picture has 2 * (1 + 9) = 20 bytes, giving 14 00 EB FF.
    // The raw data must stay below 65,536 bytes to fit this one block.
    std::vector<uint8_t> z = {0x78,
                              0x01,
                              0x01,
                              uint8_t(raw.size()),
                              uint8_t(raw.size() >> 8),
                              uint8_t(~raw.size()),
                              uint8_t(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    uint32_t a = 1, s = 0;
    // The Adler-32 checksum that ends zlib data. The second sum adds the first one after its
    // update, so the order of the two assignments matters.
    for (uint8_t c : raw) a = (a + c) % 65521, s = (s + a) % 65521;
    PutBE(z, s << 16 | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBE(ihdr, uint32_t(b.width));
    PutBE(ihdr, uint32_t(b.height));
    // 8 bits a channel, colour type 2 (RGB), then the standard compression and filter methods and
    // no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

// A baseline grey-scale JPEG of one 8 x 8 block of grey 200: only its DC coefficient is set
// (8 x (200 - 128) = 576, size category 10), with one-code Huffman tables.
std::vector<uint8_t> MakeGreyJpeg() {
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 67, 0x00};
    // With quantisers of 1 the coefficient is used as it stands: 576 / 8 + 128 is grey 200 again.
    jpeg.insert(jpeg.end(), 64, 1); // every quantiser 1
    jpeg.insert(jpeg.end(), {0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
    // DC table 0 and AC table 0: one code of length 1 each, for category 10 and end-of-block.
    for (uint8_t table : {0x00, 0x10}) {
        // The length 20 counts itself (2 bytes), the table number, 16 code counts and one symbol.
        // The first count is 1 and the other fifteen are 0.
        jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0, 20, table, 1});
        jpeg.insert(jpeg.end(), 15, 0);
        jpeg.push_back(table == 0x00 ? 10 : 0x00);
    }
    jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 63, 0});
    // "0" (category 10), 1001000000 (576), "0" (end of block), padded with ones.
    jpeg.insert(jpeg.end(), {0x48, 0x0F, 0xFF, 0xD9});
    return jpeg;
}

// A 2 x 1 GIF with a red and a blue pixel: codes clear, 0, 1, end at 3 bits each.
std::vector<uint8_t> MakeGif() {
    // The codes are packed from the lowest bit up: 4 (clear), 0, 1 and 5 (end) give 4 + (1 << 6) +
    // (5 << 9) = 0x0A44, the bytes 44 0A.
    return {'G',  'I',  'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0xFF, 0x00, 0x00, 0x00, 0x00,
            0xFF, 0x2C, 0,   0,   0,   0,   2, 0, 1, 0, 0,    2, 2, 0x44, 0x0A, 0,    0x3B};
}

// An icon holding a 24-bit 2 x 1 bitmap (green, then white) and its AND mask (all opaque).
std::vector<uint8_t> MakeIcon() {
    std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 2, 1, 0, 0, 1, 0, 24, 0};
    // The bitmap header, one padded pixel row and one mask row. The data begins at 22, after the
    // 6-byte icon header and its single 16-byte entry.
    const uint32_t size = 40 + 8 + 4;
    PutLE(ico, size, 4);
    PutLE(ico, 22, 4);
    for (uint32_t v : {40u, 2u, 2u}) PutLE(ico, v, 4); // the height counts the mask too
    PutLE(ico, 1, 2);
    PutLE(ico, 24, 2);
    for (int i = 0; i < 6; ++i) PutLE(ico, 0, 4);
    // An icon's bitmap has no "BM" file header, and its pixels are blue, green, red.
    ico.insert(ico.end(), {0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0, 0}); // one padded row
    ico.insert(ico.end(), {0, 0, 0, 0});                               // AND mask
    return ico;
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable
        // array. Each test gets a directory of its own.
        char pattern[] = "/tmp/rv_pictures_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The slash is kept in the name because file names are simply appended to it.
        dir_ = std::string(pattern) + "/";
        picture_ = TBitmap(3, 2);
        // Six different colours reveal any exchanged pixels or rows, and 0x336699, with three
        // different channels, reveals exchanged red and blue.
        const uint32_t colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x336699, 0xFFFFFF, 0x000000};
        for (int i = 0; i < 6; ++i) picture_.pixels[size_t(i)] = colors[i];
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(dir_ + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return dir_ + name;
    }
    // A ".vlx" file is one int followed by a complete BMP file.
    std::vector<uint8_t> Vlx(const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> bytes(4 + payload.size());
        const uint8_t lead[4] = {0x39, 0x30, 0, 0}; // the leading int, ignored
        std::copy(lead, lead + 4, bytes.begin());
        std::copy(payload.begin(), payload.end(), bytes.begin() + 4);
        return bytes;
    }

    std::string dir_;
    TBitmap picture_;
};

TEST_F(PictureTest, LoadsByExtension) {
    BmpLayout pal;
    pal.bits = 8;
    // The picture serves as its own palette: its colours are all different, so pixel i becomes
    // index i.
    pal.palette.assign(picture_.pixels.begin(), picture_.pixels.end());
    std::vector<uint8_t> bmp = MakeBmp(picture_);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"sky.VLX", Vlx(bmp)},
        {"pal.vlx", Vlx(MakeBmp(picture_, pal))},
        {"sky.bmp", bmp},
        {"sky.png", MakePng(picture_)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "sky.VLX" in the list also shows that the case of the extension does not matter.
        std::optional<TBitmap> loaded = LoadPicture(Write(c.name, c.bytes));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->width, 3);
        EXPECT_EQ(loaded->height, 2);
        EXPECT_EQ(loaded->pixels, picture_.pixels);
    }
}

TEST_F(PictureTest, JpegGifAndIconsGoThroughThePlatformLoader) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int width;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"sky.jpg", MakeGreyJpeg(), 8, std::vector<uint32_t>(64, 0xC8C8C8)},
        {"sky.gif", MakeGif(), 2, {0xFF0000, 0x0000FF}},
        {"sky.ico", MakeIcon(), 2, {0x00FF00, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TBitmap> loaded = LoadPicture(Write(c.name, c.bytes));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->width, c.width);
        // Height is not compared on its own, but the width together with the number of pixels
        // settles it.
        EXPECT_EQ(loaded->pixels, c.pixels);
    }
}

TEST_F(PictureTest, MissingOrUndecodablePicturesGiveNothing) {
    std::vector<uint8_t> bmp = MakeBmp(picture_);
    std::vector<uint8_t> no_bmp = bmp;
    // Breaks the "BM" signature while the size stays right, so only the content can be the cause.
    no_bmp[1] = 'X';
    // Takes the last row's 3 padding bytes and one byte of colour.
    std::vector<uint8_t> cut(bmp.begin(), bmp.end() - 4);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"int_and_bmp.bmp", Vlx(bmp)}, // a .vlx payload named .bmp is no BMP file
        {"no_bmp.vlx", Vlx(no_bmp)},
        {"cut.vlx", Vlx(cut)},
        {"short.vlx", {0x39, 0x30}},
        {"garbage.png", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"empty.jpg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list includes a file too short for the leading int and one with no bytes; both must
        // give an empty result.
        EXPECT_FALSE(LoadPicture(Write(c.name, c.bytes)));
    }
    EXPECT_FALSE(LoadPicture(dir_ + "missing.png"));
    EXPECT_FALSE(LoadPicture(dir_ + "missing.vlx"));
    // The directory exists but is not a file, and its path has no extension to choose a loader by.
    EXPECT_FALSE(LoadPicture(dir_));
}

TEST_F(PictureTest, NamesWrittenOnWindowsFindTheFile) {
    Write("Sky.Vlx", Vlx(MakeBmp(picture_)));
    // The name differs from the one on disk only in case. On a file system that tells them apart,
    // opening it as given would fail, so the loader has to look for a match that ignores case.
    std::optional<TBitmap> loaded = LoadPicture(dir_ + "SKY.VLX");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pixels, picture_.pixels);
}

} // namespace
