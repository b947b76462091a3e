/*
 * Builds a small game world from scratch for each drawing test and removes it again afterwards.
 * SetUp empties the global lists and opens the display, the static helpers then fill those same
 * lists, and Enter copies one room into the run state before instances are placed. Drawing events
 * go through the registered action to RecordDraw, which appends to the global DrawRuns that the
 * tests read back.
 */
#include "RoomDrawFixture.h"

#include <unistd.h>

#include <fstream>

#include "images/BmpBuilder.h"
#include "platform/Dialogs.h"
#include "resources/ImageClass.h"
#include "script/ActionUnit.h"

std::vector<RDrawRun> DrawRuns;
bool RedrawInside = false;

namespace {

bool RecordDraw(CInstance* self, CInstance* /*other*/, const CAction& /*action*/) {
    // The run is stored before the nested frame is drawn, so the outer run stands ahead of
    // whatever that frame records.
    DrawRuns.push_back(RDrawRun{self->id, SelectedView(), RunState.current_event});
    if (RedrawInside) DrawFrame();
    return true;
}

void ClearWorld() {
    InstanceList.Clear();
    ObjectList.Clear();
    RoomList.Clear();
    ResetRoomDisplay();
    ResetRoomDraw();
    ResetActionLibrary();
    ResetActionRuns();
    DrawRuns.clear();
    RedrawInside = false;
}

} // namespace

void RoomDrawTest::SetUp() {
    DisplayTest::SetUp();
    ClearWorld();
    UseRecordingDialogs();
    ResetDialogs();
    RegisterAction(kRecordDraw, false, false, RecordDraw);
    ASSERT_TRUE(OpenDisplay(false, 800, 16, 16, 16, false, false));
    // Must come before any AddObject: with number 0 taken here, the sprite of object n gets number
    // n.
    AddBitmapSprite(nullptr, false); // sprite 0: the room background
    RunState.running = true;
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("roomdraw_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
}

void RoomDrawTest::TearDown() {
    ClearWorld();
    ResetDialogs();
    std::filesystem::remove_all(folder_);
    DisplayTest::TearDown();
}

int RoomDrawTest::AddRoom(int w, int h, int cellsize, int32_t color) {
    CRoom& room = RoomList.Add();
    room.width = w;
    room.height = h;
    room.cell_size = cellsize;
    room.back_color = color;
    room.name = "room" + std::to_string(RoomList.Count());
    // The count after adding is the new room's number, so numbers start at 1.
    return RoomList.Count();
}

int RoomDrawTest::AddObject(int w, int h, const std::vector<int32_t>& colors) {
    CObject& object = ObjectList.Add();
    CImage& image = object.image;
    image.width = w;
    image.height = h;
    for (int32_t c : colors)
        image.subimages.push_back(MakeBmp(Solid(w, h, ColorToPixel(c), ColorToPixel(kKeyColor))));
    image.count = int(colors.size());
    image.UpdateTransparentColor();
    AddImageSprite(&image, true);
    return ObjectList.Count();
}

void RoomDrawTest::GiveDrawingEvent(int object) {
    ObjectList.Get(object)->EventList(kEventDrawing, 0)->Add().kind = kRecordDraw;
}

std::string RoomDrawTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::path path = folder_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

std::string RoomDrawTest::WritePicture(const std::string& name, const TBitmap& bitmap) {
    return WriteFile(name, MakeBmp(bitmap));
}

void RoomDrawTest::UsePicture(int n, const TBitmap& picture, int mode) {
    CRoom& room = Room(n);
    room.background_kind = 1;
    room.image_mode = mode;
    room.image_file = WritePicture("picture" + std::to_string(n) + ".bmp", picture);
}

void RoomDrawTest::Enter(int n) {
    const CRoom& room = Room(n);
    RunState.room = n;
    RunState.roomname = room.name;
    RunState.cellsize = room.cell_size;
    RunState.room_width = room.width;
    RunState.room_height = room.height;
    // Instances go here, so Place must be called after Enter, never before it.
    InstanceList.Clear();
    SetUpRoomDisplay();
}

CInstance* RoomDrawTest::Place(int object, double x, double y, double depth) {
    CInstance* inst = InstanceList.Add(object, x, y);
    inst->image_depth = depth;
    return inst;
}

TBitmap RoomDrawTest::CodedTile(int w, int h) {
    TBitmap b(w, h);
    // For example x = 300, y = 5 gives red 44, green 5 and blue 0x41, the colour 0x41052C.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Set(x, y, ColorToPixel(CodedColor(x, y)));
    return b;
}
