// TFontDesc: what a font is made of, as the canvas takes it.
#pragma once

#include <cstdint>
#include <string>

struct TFontDesc {
    std::string name = "Times New Roman"; // 8-bit, as the game gave it
    int size = 10;                        // points
    int32_t color = 0;                    // game colour, red in the low byte
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};
