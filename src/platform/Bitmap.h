// TBitmap: a decoded picture in memory, 32 bits a pixel.
//
// Pixels are 0x00RRGGBB (the layout of the back buffer and of Cairo's RGB24 surfaces), rows
// top to bottom. Game colours are 0x00BBGGRR (red in the low byte); convert with the helpers.
#pragma once

#include <cstdint>
#include <vector>

struct TBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width * height

    TBitmap() = default;
    TBitmap(int w, int h, uint32_t fill = 0)
        : width(w), height(h), pixels(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), fill) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    void Set(int x, int y, uint32_t p) { pixels[size_t(y) * size_t(width) + size_t(x)] = p; }
};

// 0x00BBGGRR (game colour) <-> 0x00RRGGBB (pixel).
inline uint32_t ColorToPixel(int32_t color) {
    uint32_t c = uint32_t(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline int32_t PixelToColor(uint32_t pixel) {
    return int32_t(((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF));
}
