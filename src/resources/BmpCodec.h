// BmpCodec: our own reader of Windows BMP files, as the game file embeds them.
//
// A BMP is consumed exactly by its header rules, never by its size fields alone:
//   14-byte file header starting with "BM" (its size and offset fields are not used);
//   the info header, 40 bytes or more (Windows) or 12 (core);
//   with a 40-byte header, 16 or 32 bits and bit-field compression: 12 bytes of colour masks;
//   the colour table: the used-colours count, or when 0, 2/16/256 entries for 1/4/8 bits
//   (none above), 4 bytes an entry (3 with the core header);
//   the pixel data: the header's image size, or when 0, rows x row size (a row is width x bits
//   rounded up to 4 bytes).
// The pixel data is taken right after the colour table. Bit counts 1, 4, 8, 16 (5-5-5 or bit
// fields), 24 and 32 (plain or bit fields) decode, top-down and bottom-up; RLE and embedded
// JPEG/PNG do not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Bitmap.h"

// Neither side of a bitmap may exceed this many pixels.
constexpr int kMaxBitmapSide = 16384;

struct RBmpInfo {
    int width = 0;
    int height = 0; // number of rows, positive
    bool top_down = false;
    int bit_count = 0;
    uint32_t compression = 0;
    uint32_t masks[3] = {0, 0, 0}; // red, green, blue (16 and 32 bits)
    size_t palette_offset = 0;     // from the start of the file
    size_t palette_entries = 0;
    size_t palette_entry_size = 4;
    size_t pixel_offset = 0;
    size_t pixel_size = 0;
    size_t row_size = 0;
    size_t length = 0; // bytes the file takes, by the rules above
};

// Reads the headers of the BMP at data[0..size). False with a message in error when it is no
// BMP this reader accepts, or when the bytes its headers call for run past size.
bool ParseBmp(const uint8_t* data, size_t size, RBmpInfo& info, std::string& error);

// The pixel at (x, y), y counted from the top, as 0x00RRGGBB; 0 outside the bitmap.
uint32_t BmpPixel(const uint8_t* data, const RBmpInfo& info, int x, int y);

// The whole bitmap; nothing when the bytes are no BMP this reader accepts.
std::optional<TBitmap> DecodeBmp(const uint8_t* data, size_t size);
