// The pixel operations under the display's blits.
#include <gtest/gtest.h>

#include "platform/Surface.h"

namespace {

TBitmap Numbered(int w, int h) {
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Set(x, y, uint32_t(100 * y + x + 1));
    return b;
}

} // namespace

TEST(Surface, KeyedCopyLeavesKeyPixelsAndClipsAtEveryEdge) {
    TBitmap src = Numbered(4, 4);
    src.Set(1, 1, 0xABCDEF);
    TBitmap dst(6, 6, 7);
    // Half outside at the top-left: the source loses its first column and row.
    CopyPixelsKeyed(dst, -1, -1, src, BitmapRect(src), 0xABCDEF);
    EXPECT_EQ(dst.At(0, 0), 7u);                    // src (1, 1) was the key
    EXPECT_EQ(dst.At(1, 0), uint32_t(100 * 1 + 3)); // src (2, 1)
    EXPECT_EQ(dst.At(0, 1), uint32_t(100 * 2 + 2)); // src (1, 2)
    EXPECT_EQ(dst.At(3, 3), 7u);                    // beyond the copy
    // Past the right and bottom edges only the inside part lands.
    CopyPixels(dst, 4, 5, src, BitmapRect(src));
    EXPECT_EQ(dst.At(4, 5), 1u);
    EXPECT_EQ(dst.At(5, 5), 2u);
    // A source rectangle reaching outside its bitmap moves the destination with it.
    TBitmap d2(6, 6, 0);
    CopyPixels(d2, 0, 0, src, TRect{-2, 0, 2, 1});
    EXPECT_EQ(d2.At(0, 0), 0u);
    EXPECT_EQ(d2.At(2, 0), 1u);
}

TEST(Surface, StretchKeepsItsScaleWhenTheDestinationIsCut) {
    TBitmap src = Numbered(2, 2);
    TBitmap dst(4, 4, 0);
    StretchPixels(dst, TRect{-2, -2, 4, 4}, src, BitmapRect(src)); // 3x, cut by 2
    // Destination pixel -2..0 shows source column 0, 1..3 column 1.
    EXPECT_EQ(dst.At(0, 0), 1u);
    EXPECT_EQ(dst.At(1, 0), 2u);
    EXPECT_EQ(dst.At(0, 1), 101u);
    EXPECT_EQ(dst.At(3, 3), 102u);
    uint32_t key = 2;
    TBitmap keyed(4, 4, 9);
    StretchPixels(keyed, TRect{0, 0, 4, 4}, src, BitmapRect(src), &key);
    EXPECT_EQ(keyed.At(0, 0), 1u);
    EXPECT_EQ(keyed.At(3, 0), 9u); // the key stayed out
    // Shrinking samples pixel centres.
    TBitmap small(1, 1, 0);
    StretchPixels(small, TRect{0, 0, 1, 1}, Numbered(4, 4), TRect{0, 0, 4, 4});
    EXPECT_EQ(small.At(0, 0), uint32_t(100 * 2 + 3));
}

TEST(Surface, MoveWithinOneBitmapHandlesOverlapInEveryDirection) {
    struct Case {
        int dx, dy;
    };
    for (Case c : {Case{1, 0}, Case{-1, 0}, Case{0, 1}, Case{0, -1}}) {
        TBitmap b = Numbered(5, 5);
        TBitmap expect = b;
        CopyPixels(expect, 1 + c.dx, 1 + c.dy, Numbered(5, 5), TRect{1, 1, 4, 4});
        MovePixels(b, TRect{1, 1, 4, 4}, c.dx, c.dy);
        EXPECT_EQ(b.pixels, expect.pixels) << c.dx << "," << c.dy;
    }
}
