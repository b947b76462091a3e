// Collision masks: the 16-bit rule, each subimage's own reference pixel, bounds, the table.
#include <gtest/gtest.h>

#include "BmpBuilder.h"
#include "platform/Dialogs.h"
#include "resources/ImageClass.h"
#include "resources/ObjectClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"

namespace {

constexpr uint32_t kMagenta = 0xFF00FF, kBlack = 0x000000, kRed = 0xFF0000;

// Puts an image together without a stream. The transparent colour comes last because it is taken
// from the subimages just set.
void SetImage(CImage& image, int w, int h, const std::vector<std::vector<uint8_t>>& subs) {
    image.Reset();
    image.width = w;
    image.height = h;
    image.subimages = subs;
    image.count = int32_t(subs.size());
    image.UpdateTransparentColor();
}

class MaskTest : public ::testing::Test {
protected:
    // Objects, masks and settings are global. Settings are restored only here, so a test that
    // turns preprocess on relies on the next SetUp to turn it off.
    void SetUp() override {
        ResetDialogs();
        ResetSettings();
        ObjectList.Clear();
        ResetMasks();
    }
    void TearDown() override {
        ObjectList.Clear();
        ResetMasks();
    }

    // Object 1: three 4x2 subimages.
    //   0: reference magenta; a colour equal to it in 5-6-5, and colours that differ.
    //   1: reference black, so its magenta pixels are solid.
    //   2: 16 bits a pixel in the file, reference red.
    void AddThreeFrameObject() {
        TBitmap sub0(4, 2, kMagenta);
        sub0.Set(0, 0, kBlack);   // solid
        // The comparison keeps the value >> 3 of red and blue and >> 2 of green. 0xFC and 0xFF
        // both give 31; for green, 0x03 gives 0 like the reference, but 0x04 gives 1.
        sub0.Set(1, 0, 0xFC00FC); // red and blue differ only below 5 bits: transparent
        sub0.Set(2, 0, 0xFF04FF); // green differs in its 6 kept bits: solid
        sub0.Set(3, 0, 0xFF03FF); // green differs only below 6 bits: transparent
        TBitmap sub1(4, 2, kMagenta);
        // The bottom-left pixel makes black the reference, so the second black pixel at the right
        // is transparent as well.
        sub1.Set(0, 1, kBlack);
        sub1.Set(3, 1, kBlack);
        BmpLayout b16;
        b16.bits = 16;
        b16.bitfields = true;
        TBitmap sub2(4, 2, kRed);
        sub2.Set(2, 0, kBlack);
        SetImage(ObjectList.Add().image, 4, 2, {MakeBmp(sub0), MakeBmp(sub1), MakeBmp(sub2, b16)});
    }
};

// The result is indexed by row and then column, while MaskPixel takes the column first.
std::vector<std::vector<bool>> Rows(int object, int subimage, int w, int h) {
    std::vector<std::vector<bool>> rows(size_t(h), std::vector<bool>(size_t(w), false));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) rows[size_t(r)][size_t(c)] = MaskPixel(object, subimage, c, r);
    return rows;
}

TEST_F(MaskTest, SixteenBitRuleWithEachSubimagesOwnReference) {
    AddThreeFrameObject();
    // The image as a whole is keyed by magenta, yet subimage 1 below has solid magenta pixels:
    // masks do not use this colour.
    ASSERT_EQ(ObjectList.Get(1)->image.transparent_color, PixelToColor(kMagenta));
    BuildMask(1);
    const CImageMask* mask = GetMask(1);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->built);
    EXPECT_EQ(mask->width, 4);
    EXPECT_EQ(mask->height, 2);
    EXPECT_EQ(mask->count, 3);
    using R = std::vector<std::vector<bool>>;
    EXPECT_EQ(Rows(1, 0, 4, 2), (R{{true, false, true, false}, {false, false, false, false}}));
    EXPECT_EQ(Rows(1, 1, 4, 2), (R{{true, true, true, true}, {false, true, true, false}}));
    EXPECT_EQ(Rows(1, 2, 4, 2), (R{{false, false, true, false}, {false, false, false, false}}));
}

TEST_F(MaskTest, MaskPixelIsFalseOutsideTheMaskTheImagesAndTheTable) {
    AddThreeFrameObject();
    TBitmap all_solid(4, 2, kRed);
    // The reference has to differ from the rest, or nothing would be solid. The other seven pixels
    // are.
    all_solid.Set(0, 1, kBlack);
    SetImage(ObjectList.Add().image, 4, 2, {MakeBmp(all_solid)});
    // This gives both objects an entry without building it; only object 2 is built next.
    PrepareMasks();
    BuildMask(2);
    // The corners are solid, so the false results just outside them come from the bounds and not
    // from transparent pixels.
    EXPECT_TRUE(MaskPixel(2, 0, 0, 0));
    EXPECT_TRUE(MaskPixel(2, 0, 3, 0));
    struct Case {
        int object, subimage, column, row;
    } cases[] = {
        {2, 0, -1, 0}, {2, 0, 4, 0}, {2, 0, 0, -1}, {2, 0, 0, 2},  {2, 0, 4, 2}, {2, -1, 1, 0},
        {2, 1, 1, 0},  {0, 0, 1, 0}, {3, 0, 1, 0},  {-7, 0, 1, 0}, {1, 0, 0, 0}, // object 1 is not
                                                                                 // built yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.object << "/" << c.subimage << " at " << c.column << "," << c.row);
        // Object 1 would be solid at (0, 0) once built. MaskPixel does not build a mask on demand;
        // it answers false.
        EXPECT_FALSE(MaskPixel(c.object, c.subimage, c.column, c.row));
    }
    EXPECT_EQ(GetMask(0), nullptr);
    EXPECT_EQ(GetMask(3), nullptr);
}

TEST_F(MaskTest, SubimageSmallerThanTheFrameIsNotSolidBeyondItself) {
    TBitmap small(2, 2, kRed);
    small.Set(0, 1, kBlack);
    SetImage(ObjectList.Add().image, 5, 3, {MakeBmp(small)});
    // No PrepareMasks or BuildMask came before: GetMask builds the entry itself, in the size of
    // the frame and not of the subimage.
    const CImageMask* mask = GetMask(1);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->width, 5);
    // The last pixel inside the 2 x 2 subimage; the two checks after it lie outside the subimage
    // but inside the 5 x 3 frame.
    EXPECT_TRUE(MaskPixel(1, 0, 1, 1));
    EXPECT_FALSE(MaskPixel(1, 0, 2, 0));
    EXPECT_FALSE(MaskPixel(1, 0, 4, 2));
}

TEST_F(MaskTest, ImageWithoutSubimagesIsBuiltEmpty) {
    ObjectList.Add();
    const CImageMask* mask = GetMask(1);
    ASSERT_NE(mask, nullptr);
    // Having nothing to build still counts as built.
    EXPECT_TRUE(mask->built);
    EXPECT_EQ(mask->count, 0);
    EXPECT_FALSE(MaskPixel(1, 0, 0, 0));
}

TEST_F(MaskTest, PrepareBuildsAtOnceOnlyWithPreprocess) {
    AddThreeFrameObject();
    ObjectList.Add();
    PrepareMasks();
    // Objects are numbered from 1, so two of them need three entries, with index 0 belonging to
    // none.
    ASSERT_EQ(MaskState.table.size(), 3u);
    EXPECT_FALSE(MaskState.table[1].built);
    EXPECT_FALSE(MaskPixel(1, 0, 0, 0));
    BuildMask(1);
    EXPECT_TRUE(MaskPixel(1, 0, 0, 0));

    // A new game run starts again from unbuilt entries.
    PrepareMasks();
    EXPECT_FALSE(MaskState.table[1].built);

    Settings.preprocess = true;
    // The mask built by hand is gone by now, so the solid pixel below comes from this call.
    PrepareMasks();
    EXPECT_TRUE(MaskState.table[1].built);
    EXPECT_TRUE(MaskState.table[2].built);
    EXPECT_TRUE(MaskPixel(1, 0, 0, 0));

    // Queries remain allowed after the table is gone and answer false.
    FreeMasks();
    EXPECT_TRUE(MaskState.table.empty());
    EXPECT_FALSE(MaskPixel(1, 0, 0, 0));
}

} // namespace
