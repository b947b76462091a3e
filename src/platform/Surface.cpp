/*
 * Fills, copies, scales and moves rectangles of 32-bit pixels in bitmaps. Rectangles may reach
 * beyond a bitmap: the copies and the move share one clipping step that trims source and
 * destination together, while filling and scaling cut the destination themselves. The work then
 * goes row by row over packed rows. A key is compared with the whole 32-bit pixel, so key and
 * pixels must agree in the top byte as well.
 */
#include "platform/Surface.h"

#include <cstring>

namespace {

// Clips a copy of the source rectangle to (dx, dy) of dst against both bitmaps. Returns false
// when nothing is left; otherwise source and dx, dy are adjusted.
bool ClipCopy(const TBitmap& dst, int& dx, int& dy, const TBitmap& src, TRect& source) {
    // Shift the destination with whatever the source loses at its left and top.
    TRect inside = Intersect(source, BitmapRect(src));
    if (inside.Empty()) return false;
    // Needs the old edges, so it runs before source is replaced. Example across: source -2..8 in a
    // src 10 wide with dx 0 gives inside 0..8 and dx 2; in a dst 6 wide, dest 2..10 is then
    // clipped to 2..6 and source ends as 0..4.
    dx += inside.left - source.left;
    dy += inside.top - source.top;
    source = inside;
    TRect dest{dx, dy, dx + source.Width(), dy + source.Height()};
    TRect clipped = Intersect(dest, BitmapRect(dst));
    if (clipped.Empty()) return false;
    source.left += clipped.left - dest.left;
    source.top += clipped.top - dest.top;
    source.right = source.left + clipped.Width();
    source.bottom = source.top + clipped.Height();
    dx = clipped.left;
    dy = clipped.top;
    return true;
}

uint32_t* Row(TBitmap& b, int y) {
    return b.pixels.data() + size_t(y) * size_t(b.width);
}
const uint32_t* Row(const TBitmap& b, int y) {
    return b.pixels.data() + size_t(y) * size_t(b.width);
}

// The two rows must not overlap, as __restrict promises. Where the key matches, d[i] is written
// back with its own value.
void CopyRowKeyed(uint32_t* __restrict d, const uint32_t* __restrict s, int n, uint32_t key) {
    for (int i = 0; i < n; ++i) {
        uint32_t p = s[i];
        d[i] = p != key ? p : d[i];
    }
}

} // namespace

void NormalizePixels(TBitmap& bitmap) {
    for (uint32_t& p : bitmap.pixels) p &= 0x00FFFFFFu;
}

void FillPixels(TBitmap& dst, const TRect& rect, uint32_t pixel) {
    TRect r = Intersect(rect, BitmapRect(dst));
    if (r.Empty()) return;
    for (int y = r.top; y < r.bottom; ++y) std::fill_n(Row(dst, y) + r.left, r.Width(), pixel);
}

void CopyPixels(TBitmap& dst, int dx, int dy, const TBitmap& src, const TRect& source) {
    TRect s = source;
    if (!ClipCopy(dst, dx, dy, src, s)) return;
    size_t bytes = size_t(s.Width()) * sizeof(uint32_t);
    for (int y = 0; y < s.Height(); ++y)
        std::memmove(Row(dst, dy + y) + dx, Row(src, s.top + y) + s.left, bytes);
}

void CopyPixelsKeyed(TBitmap& dst, int dx, int dy, const TBitmap& src, const TRect& source,
                     uint32_t key) {
    TRect s = source;
    if (!ClipCopy(dst, dx, dy, src, s)) return;
    for (int y = 0; y < s.Height(); ++y)
        CopyRowKeyed(Row(dst, dy + y) + dx, Row(src, s.top + y) + s.left, s.Width(), key);
}

void StretchPixels(TBitmap& dst, const TRect& dest, const TBitmap& src, const TRect& source,
                   const uint32_t* key) {
    if (dest.Empty() || source.Empty()) return;
    // Below 2^30 a size shifted left by 32 stays under 2^62 and fits in int64_t.
    if (source.Width() >= (1 << 30) || source.Height() >= (1 << 30)) return;
    TRect d = Intersect(dest, BitmapRect(dst));
    if (d.Empty()) return;
    // Destination pixel i samples the source at floor((i + 0.5) * sw / dw), in 32.32 fixed
    // point from the destination's own origin, so cutting the destination keeps the scale.
    const int64_t sw = source.Width(), sh = source.Height();
    const int64_t dw = dest.Width(), dh = dest.Height();
    const int64_t xstep = (sw << 32) / dw, ystep = (sh << 32) / dh;
    // Starting half a step in samples at pixel centres: 2 source pixels over 4 give a step of 0.5
    // and samples at 0.25, 0.75, 1.25 and 1.75, so source pixels 0, 0, 1, 1. Columns cut off at
    // the left are skipped by whole steps.
    const int64_t x0 = xstep / 2 + xstep * (d.left - dest.left);
    int64_t fy = ystep / 2 + ystep * (d.top - dest.top);
    // With source wholly within src the loops need no column check: steps are rounded down, so the
    // last sample stays below source.Width().
    const bool inside = Intersect(source, BitmapRect(src)) == source;
    for (int y = d.top; y < d.bottom; ++y, fy += ystep) {
        int sy = source.top + int(fy >> 32);
        // Rows sampled from outside src leave the destination as it was, as such columns do below;
        // fy still advances in the loop header.
        if (sy < 0 || sy >= src.height) continue;
        const uint32_t* srow = Row(src, sy) + source.left;
        uint32_t* drow = Row(dst, y);
        int64_t fx = x0;
        if (inside && key) {
            const uint32_t k = *key;
            for (int x = d.left; x < d.right; ++x, fx += xstep) {
                uint32_t p = srow[fx >> 32];
                drow[x] = p != k ? p : drow[x];
            }
        } else if (inside) {
            for (int x = d.left; x < d.right; ++x, fx += xstep) drow[x] = srow[fx >> 32];
        } else {
            for (int x = d.left; x < d.right; ++x, fx += xstep) {
                int sx = source.left + int(fx >> 32);
                if (sx < 0 || sx >= src.width) continue;
                uint32_t p = srow[sx - source.left];
                if (key && p == *key) continue;
                drow[x] = p;
            }
        }
    }
}

void MovePixels(TBitmap& bitmap, const TRect& source, int dx, int dy) {
    TRect s = source;
    int tx = s.left + dx, ty = s.top + dy;
    if (!ClipCopy(bitmap, tx, ty, bitmap, s)) return;
    size_t bytes = size_t(s.Width()) * sizeof(uint32_t);
    // Rows in the order that never reads a row already written.
    if (ty > s.top) {
        // Moving down by 1, row 5 must reach row 6 before row 4 overwrites it, so the last row
        // goes first.
        for (int y = s.Height() - 1; y >= 0; --y)
            std::memmove(Row(bitmap, ty + y) + tx, Row(bitmap, s.top + y) + s.left, bytes);
    } else {
        // Also taken when the block moves only sideways; source and target then share each row,
        // and memmove copes with the overlap.
        for (int y = 0; y < s.Height(); ++y)
            std::memmove(Row(bitmap, ty + y) + tx, Row(bitmap, s.top + y) + s.left, bytes);
    }
}
