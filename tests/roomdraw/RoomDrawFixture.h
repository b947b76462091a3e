// A headless room for drawing tests: the display open on SDL's dummy driver with sprite 0 and
// one sprite per object, rooms and objects built in the test, pictures written to a temporary
// folder, and a test action that records the Drawing events it runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/DisplayFixture.h"
#include "presentation/RoomDisplay.h"
#include "presentation/RoomDraw.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"

// Game colours (0x00BBGGRR).
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhiteColor = 0xFFFFFF;
constexpr int32_t kKeyColor = 0xFF00FF; // the transparent corner of the test images

// The test action of Drawing events: records who ran it in which view, and draws the frame
// again from inside it when RedrawInside is set.
constexpr int kRecordDraw = 1600;
struct RDrawRun {
    int id = 0;
    int view = 0;
    std::string event;
};
extern std::vector<RDrawRun> DrawRuns;
extern bool RedrawInside;

class RoomDrawTest : public DisplayTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A plain-colour room of w x h cells of cellsize pixels; its number.
    static int AddRoom(int w, int h, int cellsize, int32_t color = kWhiteColor);
    static CRoom& Room(int n) { return *RoomList.Get(n); }
    // An object with one w x h frame per colour, each filled with it except the transparent
    // bottom-left pixel; its sprite is added to the display. Its number.
    static int AddObject(int w, int h, const std::vector<int32_t>& colors);
    // Gives an object a Drawing event that runs the recording action.
    static void GiveDrawingEvent(int object);
    // Writes a file into the test's folder; its path.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
    std::string WritePicture(const std::string& name, const TBitmap& bitmap);
    // Makes room n's background the picture file in the mode.
    void UsePicture(int n, const TBitmap& picture, int mode);
    // Enters room n as StartRoom does before its placements: the run state, then the set-up.
    static void Enter(int n);
    static CInstance* Place(int object, double x, double y, double depth = 0);

    // A w x h picture whose every pixel tells where in the picture it is: red the low byte of
    // x, green the low byte of y, blue 0x40 plus the high bits of x.
    static TBitmap CodedTile(int w, int h);
    static int32_t CodedColor(int x, int y) {
        return (x & 0xFF) | (y & 0xFF) << 8 | (0x40 + (x >> 8)) << 16;
    }

    std::filesystem::path folder_;
};
