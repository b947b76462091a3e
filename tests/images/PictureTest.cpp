// Picture files: ".vlx" through our own reader, other extensions through the platform loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BmpBuilder.h"
#include "resources/ImageClass.h"

namespace {

namespace fs = std::filesystem;

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void PutBE(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBE(out, uint32_t(data.size()));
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
    std::vector<uint8_t> z = {0x78,
                              0x01,
                              0x01,
                              uint8_t(raw.size()),
                              uint8_t(raw.size() >> 8),
                              uint8_t(~raw.size()),
                              uint8_t(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    uint32_t a = 1, s = 0;
    for (uint8_t c : raw) a = (a + c) % 65521, s = (s + a) % 65521;
    PutBE(z, s << 16 | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBE(ihdr, uint32_t(b.width));
    PutBE(ihdr, uint32_t(b.height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rv_pictures_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = std::string(pattern) + "/";
        picture_ = TBitmap(3, 2);
        const uint32_t colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x336699, 0xFFFFFF, 0x000000};
        for (int i = 0; i < 6; ++i) picture_.pixels[size_t(i)] = colors[i];
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir_ + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return dir_ + name;
    }
    std::vector<uint8_t> Vlx(const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> bytes = {0x39, 0x30, 0, 0}; // the leading int, ignored
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return bytes;
    }

    std::string dir_;
    TBitmap picture_;
};

TEST_F(PictureTest, LoadsByExtension) {
    BmpLayout pal;
    pal.bits = 8;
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
        std::optional<TBitmap> loaded = LoadPicture(Write(c.name, c.bytes));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->width, 3);
        EXPECT_EQ(loaded->height, 2);
        EXPECT_EQ(loaded->pixels, picture_.pixels);
    }
}

TEST_F(PictureTest, MissingOrUndecodablePicturesGiveNothing) {
    std::vector<uint8_t> bmp = MakeBmp(picture_);
    std::vector<uint8_t> no_bmp = bmp;
    no_bmp[1] = 'X';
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
        EXPECT_FALSE(LoadPicture(Write(c.name, c.bytes)));
    }
    EXPECT_FALSE(LoadPicture(dir_ + "missing.png"));
    EXPECT_FALSE(LoadPicture(dir_ + "missing.vlx"));
    EXPECT_FALSE(LoadPicture(dir_));
}

TEST_F(PictureTest, NamesWrittenOnWindowsFindTheFile) {
    Write("Sky.Vlx", Vlx(MakeBmp(picture_)));
    std::optional<TBitmap> loaded = LoadPicture(dir_ + "SKY.VLX");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pixels, picture_.pixels);
}

} // namespace
