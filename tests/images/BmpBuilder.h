// Small BMP files built in the tests, in every layout the reader must accept.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

// Turns a picture into the bytes of a BMP file: the caller describes the file in a layout and
// passes it with the bitmap to the builder. The pixel rows are packed into their own buffer first,
// then the headers and the palette are written, and the rows are joined on last, because the file
// header stores the offset at which they begin. Numbers go out lowest byte first, and pixels are
// 0x00RRGGBB with row 0 at the top. The layout is not checked for consistency, so a test can also
// use it to describe a file that has to be refused.
struct BmpLayout {
    int bits = 24;
    bool top_down = false;
    bool core = false;      // 12-byte header
    int header_size = 40;   // ignored with core; 108 puts the masks inside the header
    bool bitfields = false; // compression 3 with masks (16 and 32 bits)
    uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    std::vector<uint32_t> palette; // 0x00RRGGBB; pixels are looked up in it (1, 4, 8 bits)
    uint32_t colors_used = 0;
    uint32_t size_image = 0;           // 0: computed by the reader
    uint32_t extra_pixel_bytes = 0;    // bytes after the rows, counted in size_image
    uint32_t compression = 0xFFFFFFFF; // override when not 0xFFFFFFFF
    bool zero_file_header = false;     // size and offset fields 0 (the reader ignores them)
};

// Bytes above the given count are dropped. A pixel 0x00RRGGBB written with 3 bytes therefore comes
// out as blue, green, red, the order a 24-bit BMP uses.
inline void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The first match wins. A colour missing from the palette silently becomes entry 0, so a test
// palette has to hold every colour of its picture.
inline uint32_t PaletteIndex(const BmpLayout& layout, uint32_t pixel) {
    for (size_t i = 0; i < layout.palette.size(); ++i)
        if (layout.palette[i] == pixel) return uint32_t(i);
    return 0;
}

// The masks come in the order red, green, blue. Each 8-bit channel is scaled to the width of its
// mask and rounded to nearest: 0x84 (132) in 5 bits gives (132 * 31 + 127) / 255 = 16.
inline uint32_t Pack(uint32_t pixel, const uint32_t masks[3]) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        uint32_t mask = masks[c];
        // __builtin_ctz is undefined for 0, so a channel without bits is left out.
        if (mask == 0) continue;
        int shift = __builtin_ctz(mask);
        uint32_t field = mask >> shift;
        uint32_t v8 = (pixel >> (16 - 8 * c)) & 0xFF;
        out |= ((v8 * field + 127) / 255) << shift & mask;
    }
    return out;
}

inline void PutRow(std::vector<uint8_t>& out, const TBitmap& bmp, int y, const BmpLayout& layout,
                   const uint32_t masks[3]) {
    size_t start = out.size();
    uint32_t acc = 0;
    int nbits = 0;
    for (int x = 0; x < bmp.width; ++x) {
        uint32_t p = bmp.At(x, y);
        switch (layout.bits) {
        case 1:
        case 4:
        case 8:
            // The leftmost pixel ends up in the highest bits. Since 1, 4 and 8 all divide 8, the
            // count reaches exactly 8 and no pixel is split between bytes.
            acc = acc << layout.bits | PaletteIndex(layout, p);
            nbits += layout.bits;
            if (nbits == 8) out.push_back(uint8_t(acc)), acc = 0, nbits = 0;
            break;
        case 16:
            PutLE(out, Pack(p, masks), 2);
            break;
        case 24:
            PutLE(out, p, 3);
            break;
        default:
            PutLE(out, layout.bitfields ? Pack(p, masks) : p, 4);
            break;
        }
    }
    // A partly filled last byte is moved up to its high bits: 11 one-bit pixels leave 3 bits,
    // shifted by 5. Zeros then pad the row to a multiple of 4 bytes.
    if (nbits > 0) out.push_back(uint8_t(acc << (8 - nbits)));
    while ((out.size() - start) % 4) out.push_back(0);
}

inline std::vector<uint8_t> MakeBmp(const TBitmap& bmp, BmpLayout layout = {}) {
    // A short palette is declared by its count (Windows header) or padded (core header).
    size_t full = layout.bits <= 8 ? size_t(1) << layout.bits : 0;
    if (!layout.palette.empty() && layout.palette.size() < full) {
        if (layout.core)
            layout.palette.resize(full, 0);
        else if (layout.colors_used == 0)
            layout.colors_used = uint32_t(layout.palette.size());
    }
    // Above 8 bits a palette is optional, so its length has to be declared for the reader to find
    // the pixels behind it.
    if (full == 0 && layout.colors_used == 0) layout.colors_used = uint32_t(layout.palette.size());
    const uint32_t rgb555[3] = {0x7C00, 0x03E0, 0x001F};
    const uint32_t rgb888[3] = {0xFF0000, 0xFF00, 0xFF};
    const uint32_t* masks = layout.bitfields ? layout.masks : layout.bits == 16 ? rgb555 : rgb888;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < bmp.height; ++i)
        PutRow(pixels, bmp, layout.top_down ? i : bmp.height - 1 - i, layout, masks);
    // These bytes do not change size_image; the caller has to count them there.
    for (uint32_t i = 0; i < layout.extra_pixel_bytes; ++i) pixels.push_back(0xEE);

    std::vector<uint8_t> out = {'B', 'M'};
    PutLE(out, 0, 4); // file size: not used by the reader
    PutLE(out, 0, 4);
    PutLE(out, 0, 4); // offset: not used by the reader
    if (layout.core) {
        PutLE(out, 12, 4);
        PutLE(out, uint32_t(bmp.width), 2);
        PutLE(out, uint32_t(bmp.height), 2);
        PutLE(out, 1, 2);
        PutLE(out, uint32_t(layout.bits), 2);
    } else {
        uint32_t compression = layout.compression != 0xFFFFFFFF ? layout.compression
                               : layout.bitfields               ? 3
                                                                : 0;
        PutLE(out, uint32_t(layout.header_size), 4);
        PutLE(out, uint32_t(bmp.width), 4);
        PutLE(out, uint32_t(layout.top_down ? -bmp.height : bmp.height), 4);
        PutLE(out, 1, 2);
        PutLE(out, uint32_t(layout.bits), 2);
        PutLE(out, compression, 4);
        PutLE(out, layout.size_image, 4);
        PutLE(out, 2835, 4);
        PutLE(out, 2835, 4);
        PutLE(out, layout.colors_used, 4);
        PutLE(out, 0, 4);
        // A longer header has the masks at its byte 40, and a 40-byte header is followed by them,
        // so they start at file byte 54 either way.
        for (int i = 40; i < layout.header_size; i += 4) {
            int c = (i - 40) / 4;
            PutLE(out, c < 3 ? layout.masks[c] : 0, 4);
        }
        if (layout.header_size == 40 && layout.bitfields)
            for (int c = 0; c < 3; ++c) PutLE(out, layout.masks[c], 4);
    }
    // Entries are blue, green, red, with a fourth zero byte except after the core header.
    for (uint32_t p : layout.palette) {
        out.push_back(uint8_t(p));
        out.push_back(uint8_t(p >> 8));
        out.push_back(uint8_t(p >> 16));
        if (!layout.core) out.push_back(0);
    }
    // At this point out ends where the pixels will begin, so its size is the offset to store. The
    // 12 bytes replace the zeros written after "BM".
    if (!layout.zero_file_header) {
        std::vector<uint8_t> sizes;
        PutLE(sizes, uint32_t(out.size() + pixels.size()), 4);
        PutLE(sizes, 0, 4);
        PutLE(sizes, uint32_t(out.size()), 4);
        std::copy(sizes.begin(), sizes.end(), out.begin() + 2);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A w x h bitmap of one colour with a different bottom-left pixel.
inline TBitmap Solid(int w, int h, uint32_t fill, uint32_t bottom_left) {
    TBitmap b(w, h, fill);
    // Rows count from the top, so h - 1 is the bottom one.
    b.Set(0, h - 1, bottom_left);
    return b;
}
