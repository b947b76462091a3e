// A clean world for each test: no objects, default settings, no masks, an empty instance list
// (and so an empty collision index), recorded dialogs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/BmpBuilder.h"
#include "platform/Dialogs.h"
#include "resources/ImageClass.h"
#include "resources/ObjectClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/InstanceClass.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    void TearDown() override { ResetWorld(); }

    static void ResetWorld() {
        InstanceList.Clear();
        ObjectList.Clear();
        ResetMasks();
        ResetSettings();
        UseRecordingDialogs();
        ResetDialogs();
    }

    // A new object with the box offsets (left, right, top, bottom) and flags; its number.
    static int AddObject(int left, int right, int top, int bottom, bool solid = false) {
        CObject& object = ObjectList.Add();
        object.bb_left = left;
        object.bb_right = right;
        object.bb_top = top;
        object.bb_bottom = bottom;
        object.solid = solid;
        return ObjectList.Count();
    }

    // Gives an object an image of subimages drawn as rows of text: '#' solid, '.' clear. The
    // bottom-left pixel is each subimage's transparent reference, so it must be '.'.
    static void SetPattern(int object, const std::vector<std::vector<std::string>>& frames) {
        CImage& image = ObjectList.Get(object)->image;
        image.Reset();
        image.height = static_cast<int>(frames[0].size());
        image.width = static_cast<int>(frames[0][0].size());
        for (const auto& rows : frames) {
            TBitmap bitmap(image.width, image.height, 0xFFFFFF);
            for (int r = 0; r < image.height; ++r)
                for (int c = 0; c < image.width; ++c)
                    if (rows[size_t(r)][size_t(c)] == '#') bitmap.Set(c, r, 0x000000);
            EXPECT_EQ(rows.back()[0], '.') << "the bottom-left pixel is the reference";
            image.subimages.push_back(MakeBmp(bitmap));
        }
        image.count = static_cast<int>(frames.size());
        image.UpdateTransparentColor();
    }
};
