// Surface: rectangles and the pixel operations on our own surfaces (TBitmap, 0x00RRGGBB).
//
// These are the blits of the display: fills, plain and colour-keyed copies, stretched copies
// and moves within one surface. Every operation clips to the bitmaps it touches, so callers may
// pass rectangles that reach outside them. Colour keys are compared on whole pixels: keep the
// unused top byte of keyed sources at 0 (NormalizePixels).
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/Bitmap.h"

// A rectangle of pixels: columns left..right-1, rows top..bottom-1.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const TRect&) const = default;
};

inline TRect MakeRect(int left, int top, int right, int bottom) {
    return TRect{left, top, right, bottom};
}
inline TRect Intersect(const TRect& a, const TRect& b) {
    return TRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}
inline TRect BitmapRect(const TBitmap& b) {
    return TRect{0, 0, b.width, b.height};
}

// The low 24 bits of every pixel; the top byte cleared.
void NormalizePixels(TBitmap& bitmap);

void FillPixels(TBitmap& dst, const TRect& rect, uint32_t pixel);

// Copies the source rectangle to (dx, dy) of dst.
void CopyPixels(TBitmap& dst, int dx, int dy, const TBitmap& src, const TRect& source);
// The same, leaving out the source pixels equal to key.
void CopyPixelsKeyed(TBitmap& dst, int dx, int dy, const TBitmap& src, const TRect& source,
                     uint32_t key);
// Stretches the source rectangle onto the destination rectangle (nearest pixel), leaving out
// source pixels equal to *key when key is given. Parts of the destination outside dst are cut
// without changing the scale.
void StretchPixels(TBitmap& dst, const TRect& dest, const TBitmap& src, const TRect& source,
                   const uint32_t* key = nullptr);
// Moves the rectangle of bitmap by (dx, dy) within the same bitmap; overlapping is allowed.
void MovePixels(TBitmap& bitmap, const TRect& source, int dx, int dy);
