// A headless room for drawing tests: the display open on SDL's dummy driver with sprite 0 and
// one sprite per object, rooms and objects built in the test, pictures written to a temporary
// data folder, and a test action that records the Drawing events it runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/DisplayFixture.h"
#include "images/BmpBuilder.h"
#include "platform/Dialogs.h"
#include "presentation/RoomDisplay.h"
#include "presentation/RoomDraw.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "script/ActionUnit.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"

// Game colours (0x00BBGGRR) and the pixels (0x00RRGGBB) that show them.
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhiteC = 0xFFFFFF;
constexpr int32_t kKeyColor = 0xFF00FF; // the transparent corner of the test images

// The test action of Drawing events: records who ran it in which view and can ask for a
// redraw from inside the frame.
constexpr int kRecordDraw = 1600;
struct RDrawRun {
    int id = 0;
    int view = 0;
};

class RoomDrawTest : public DisplayTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A room of w x h cells of cellsize pixels, plain colour; its number.
    static int AddRoom(int w, int h, int cellsize, int32_t color = kWhiteC);
    static CRoom& Room(int n) { return *RoomList.Get(n); }
    // An object whose one w x h frame is filled with colour (its bottom-left pixel is the
    // transparent corner); its sprite is added to the display. Its number.
    static int AddObject(int w, int h, int32_t color);
    // An object with frames of one colour each.
    static int AddObject(int w, int h, const std::vector<int32_t>& colors);
    // Gives an object a Drawing event that runs the recording action.
    static void GiveDrawingEvent(int object);
    // Writes a picture into the data folder; the path.
    std::string WritePicture(const std::string& name, const TBitmap& bitmap);
    std::string WriteFile(const std::string& name, const std::string& bytes);
    // Enters room n as StartRoom does before its placements: run state, then the set-up.
    static void Enter(int n);
    static CInstance* Place(int object, double x, double y, double depth = 0);

    // Picture pixels with the colour (x * 8 + y * 4) % 256 in red, 255 - x in green: each
    // pixel of a tile tells where it came from.
    static TBitmap CodedTile(int w, int h);
    static int32_t CodedColor(int x, int y) {
        return PixelToColor(ColorToPixel(((x * 8 + y * 4) % 256) | ((255 - x) & 0xFF) << 8));
    }

    static std::vector<RDrawRun> runs;
    static bool redraw_inside;
    std::filesystem::path folder_;
};
