/*
 * Turns the bytes of a BMP into pixels in two stages. ParseBmp walks the headers from front to
 * back, claims the bytes of each part through Consume, and fills an RBmpInfo with offsets and
 * sizes that lie inside the buffer. BmpPixel and DecodeBmp then find a row with FileRow and
 * convert its pixels with RowPixel. Those helpers rely on the parse for their bounds, so they must
 * be given the info of a successful ParseBmp over the same bytes.
 */
#include "resources/BmpCodec.h"

#include <bit>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMaskedHeaderSize = 52; // a V2 header and larger carry the masks inside
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

uint32_t U16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool Fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

// Reserves the next n bytes of the file for a part of it; false when they run past size.
bool Consume(size_t& at, uint64_t n, size_t size) {
    // Comparing with size - at, not computing at + n, keeps a huge n from wrapping round. It needs
    // at to be no larger than size on entry, which holds because at moves only after this check.
    if (n > size - at) return false;
    at += size_t(n);
    return true;
}

bool ValidBitCount(int bits, bool core) {
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24:
        return true;
    case 16:
    case 32:
        return !core;
    default:
        return false;
    }
}

// Reads the size fields of the info header (core or Windows) into info.
bool ReadInfoHeader(const uint8_t* h, uint32_t header_size, RBmpInfo& info, int64_t& height,
                    uint32_t& size_image, uint32_t& colors_used, std::string& error) {
    // The core header has unsigned 16-bit sides, so its height is never negative and such a bitmap
    // is always taken as bottom-up.
    if (header_size == kCoreHeaderSize) {
        info.width = int(U16(h + 4));
        height = int64_t(U16(h + 6));
        info.bit_count = int(U16(h + 10));
        info.compression = kBiRgb;
        size_image = 0;
        colors_used = 0;
        return true;
    }
    if (header_size < kInfoHeaderSize) return Fail(error, "unknown bitmap header size");
    int32_t width = int32_t(U32(h + 4));
    // The sign is kept for ParseBmp, which turns a negative height into top_down and stores the
    // positive row count.
    height = int64_t(int32_t(U32(h + 8)));
    info.width = width;
    info.bit_count = int(U16(h + 14));
    info.compression = U32(h + 16);
    size_image = U32(h + 20);
    colors_used = U32(h + 32);
    if (header_size >= kMaskedHeaderSize) {
        for (int c = 0; c < 3; ++c) info.masks[c] = U32(h + 40 + 4 * c);
    }
    return true;
}

bool CheckFormat(const RBmpInfo& info, bool core, std::string& error) {
    if (info.compression == kBiRle8 || info.compression == kBiRle4)
        return Fail(error, "RLE-compressed bitmaps are not allowed");
    if (info.compression != kBiRgb && info.compression != kBiBitfields)
        return Fail(error, "unsupported bitmap compression");
    if (!ValidBitCount(info.bit_count, core)) return Fail(error, "unsupported bits per pixel");
    if (info.compression == kBiBitfields && info.bit_count != 16 && info.bit_count != 32)
        return Fail(error, "bit fields need 16 or 32 bits per pixel");
    return true;
}

void SetDefaultMasks(RBmpInfo& info) {
    // Bit-field bitmaps keep the masks read from the file. For plain ones the defaults replace
    // whatever a header of 52 bytes or more put there, so RowPixel can send 16 and 32 bits through
    // the same mask code.
    if (info.compression == kBiBitfields) return;
    if (info.bit_count == 16) {
        info.masks[0] = 0x7C00, info.masks[1] = 0x03E0, info.masks[2] = 0x001F;
    } else if (info.bit_count == 32) {
        info.masks[0] = 0xFF0000, info.masks[1] = 0x00FF00, info.masks[2] = 0x0000FF;
    }
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
uint32_t Channel(uint32_t value, uint32_t mask) {
    // countr_zero of 0 is 32, and shifting a 32-bit value by 32 is undefined, so an absent channel
    // is answered first.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    uint32_t field = mask >> shift;
    uint32_t v = (value & mask) >> shift;
    int bits = std::bit_width(field);
    // Wide fields keep their top eight bits: a 10-bit field is shifted right by 2.
    if (bits >= 8) return v >> (bits - 8) & 0xFF;
    // Scales with rounding so that a full field becomes 255. With mask 0x7C00 the field is 31, and
    // v = 16 gives (4080 + 15) / 31 = 132.
    return (v * 255 + field / 2) / field;
}

uint32_t MaskedPixel(uint32_t value, const uint32_t masks[3]) {
    return Channel(value, masks[0]) << 16 | Channel(value, masks[1]) << 8 |
           Channel(value, masks[2]);
}

uint32_t PaletteColor(const uint8_t* data, const RBmpInfo& info, uint32_t index) {
    // An index beyond a short colour table gives black; without this check it would read the bytes
    // that follow the table as a colour.
    if (index >= info.palette_entries) return 0;
    const uint8_t* e = data + info.palette_offset + index * info.palette_entry_size;
    return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | uint32_t(e[0]);
}

// Pixel x of one row of file data.
uint32_t RowPixel(const uint8_t* data, const RBmpInfo& info, const uint8_t* row, int x) {
    switch (info.bit_count) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 takes byte 1 and shifts it right by 7 - 2
        // = 5.
        return PaletteColor(data, info, (row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4:
        return PaletteColor(data, info, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8:
        return PaletteColor(data, info, row[x]);
    case 16:
        return MaskedPixel(U16(row + 2 * x), info.masks);
    case 24: {
        const uint8_t* p = row + 3 * x;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
    }
    default:
        return MaskedPixel(U32(row + 4 * x), info.masks);
    }
}

const uint8_t* FileRow(const uint8_t* data, const RBmpInfo& info, int y) {
    // Bottom-up files store the lowest row first, so with height 10 the top row, y = 0, is file
    // row 9.
    size_t file_row = info.top_down ? size_t(y) : size_t(info.height - 1 - y);
    return data + info.pixel_offset + file_row * info.row_size;
}

} // namespace

bool ParseBmp(const uint8_t* data, size_t size, RBmpInfo& info, std::string& error) {
    info = RBmpInfo();
    // The signature is judged before the length, so short data that is no BMP gets this message
    // and not the one about truncation. The next check guarantees the four bytes that U32 reads as
    // the header size.
    if (size >= 2 && (data[0] != 'B' || data[1] != 'M')) return Fail(error, "no BM signature");
    if (size < kFileHeaderSize + 4) return Fail(error, "the bitmap ends inside its headers");
    const uint8_t* h = data + kFileHeaderSize;
    uint32_t header_size = U32(h);
    size_t at = kFileHeaderSize;
    // Claiming the whole header here lets ReadInfoHeader read fields without bounds checks once it
    // has compared header_size with the sizes it knows.
    if (!Consume(at, header_size, size)) return Fail(error, "the bitmap ends inside its headers");

    bool core = header_size == kCoreHeaderSize;
    int64_t height = 0;
    uint32_t size_image = 0, colors_used = 0;
    if (!ReadInfoHeader(h, header_size, info, height, size_image, colors_used, error)) return false;
    if (!CheckFormat(info, core, error)) return false;
    if (info.width <= 0 || height == 0 || info.width > kMaxBitmapSide || height > kMaxBitmapSide ||
        height < -kMaxBitmapSide)
        return Fail(error, "bitmap width or height out of range");
    info.top_down = height < 0;
    info.height = int(height < 0 ? -height : height);

    if (header_size == kInfoHeaderSize && info.compression == kBiBitfields) {
        // Consume has already moved at past the masks, hence the - 12 when they are read.
        if (!Consume(at, 12, size)) return Fail(error, "the bitmap ends inside its colour masks");
        for (int c = 0; c < 3; ++c) info.masks[c] = U32(data + at - 12 + 4 * c);
    }
    SetDefaultMasks(info);

    info.palette_entry_size = core ? 3 : 4;
    uint64_t entries = colors_used;
    // A nonzero count is honoured at every depth, so a colour table in a 24-bit file is skipped
    // before the pixels are located.
    if (entries == 0 && info.bit_count <= 8) entries = uint64_t(1) << info.bit_count;
    info.palette_offset = at;
    if (!Consume(at, entries * info.palette_entry_size, size))
        return Fail(error, "the bitmap ends inside its colour table");
    info.palette_entries = size_t(entries);

    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32
    // * 4 = 16 bytes.
    info.row_size = (size_t(info.width) * size_t(info.bit_count) + 31) / 32 * 4;
    uint64_t rows_size = uint64_t(info.row_size) * uint64_t(info.height);
    uint64_t pixel_size = size_image != 0 ? size_image : rows_size;
    // A declared size above what the rows need is accepted, and the surplus counts towards length.
    // A smaller one is refused, since FileRow could then point past the claimed bytes.
    if (pixel_size < rows_size) return Fail(error, "the bitmap's pixel data is too small");
    info.pixel_offset = at;
    if (!Consume(at, pixel_size, size)) return Fail(error, "the bitmap ends inside its pixels");
    info.pixel_size = size_t(pixel_size);
    info.length = at;
    return true;
}

uint32_t BmpPixel(const uint8_t* data, const RBmpInfo& info, int x, int y) {
    if (x < 0 || x >= info.width || y < 0 || y >= info.height) return 0;
    return RowPixel(data, info, FileRow(data, info, y), x);
}

std::optional<TBitmap> DecodeBmp(const uint8_t* data, size_t size) {
    RBmpInfo info;
    std::string error;
    if (!ParseBmp(data, size, info, error)) return std::nullopt;
    TBitmap bitmap(info.width, info.height);
    for (int y = 0; y < info.height; ++y) {
        const uint8_t* row = FileRow(data, info, y);
        // The output runs from the top row down; FileRow has already dealt with the storage order.
        uint32_t* out = &bitmap.pixels[size_t(y) * size_t(info.width)];
        for (int x = 0; x < info.width; ++x) out[x] = RowPixel(data, info, row, x);
    }
    return bitmap;
}
