#include "presentation/RoomDraw.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Surface.h"
#include "presentation/Display.h"
#include "presentation/RoomDisplay.h"
#include "resources/ImageClass.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "script/ActionUnit.h"
#include "script/ValueClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

constexpr int kGradientBandWidth = 8;
// Room lengths and positions are kept within this range, so that products of a length and a
// band count stay within 64 bits and every drawn coordinate fits an int.
constexpr int64_t kLengthLimit = int64_t(1) << 30;
// The largest stretched picture: beyond this a damaged room asks for more memory than any
// display holds (the back buffer has the same bounds).
constexpr int kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(1) << 26;

struct TRoomDrawState {
    TBitmap room_picture;            // a picture too large for sprite 0; empty when none
    std::vector<CInstance*> order;   // the instances of one view in drawing order
    std::vector<CInstance*> scratch; // the other half of the depth sort
    bool drawing = false;            // a frame is being drawn
};
TRoomDrawState state;

// A part of the room in room pixels: columns left..right-1, rows top..bottom-1.
struct TArea {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
};

int64_t Limit(int64_t v) {
    return std::clamp(v, -kLengthLimit, kLengthLimit);
}

// nearest(v) as a whole number within the length limit; not a number gives 0.
int64_t NearestLength(double v) {
    double r = std::nearbyint(v);
    if (std::isnan(r)) return 0;
    return int64_t(std::clamp(r, -double(kLengthLimit), double(kLengthLimit)));
}

int64_t RoomPixelWidth() {
    return Limit(int64_t(RunState.room_width) * RunState.cellsize);
}
int64_t RoomPixelHeight() {
    return Limit(int64_t(RunState.room_height) * RunState.cellsize);
}

int ToInt(int64_t v) {
    return int(Limit(v));
}

const CRoom* CurrentRoom() {
    return RoomList.Get(RunState.room);
}

// --- set-up --------------------------------------------------------------------------------

// The picture stretched to width x height (nearest pixel); empty when that size is no bitmap
// a display could hold.
TBitmap Stretched(const TBitmap& picture, int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        width * height > kMaxPicturePixels)
        return TBitmap();
    TBitmap bitmap{static_cast<int>(width), static_cast<int>(height)};
    StretchPixels(bitmap, BitmapRect(bitmap), picture, BitmapRect(picture));
    return bitmap;
}

// The room's background picture: into sprite 0 when it is small enough, else kept as the room
// picture. Without a picture sprite 0 is empty and the picture size 0.
void PreparePicture(const CRoom& room, int cellsize) {
    RoomDisplay.picture_width = 0;
    RoomDisplay.picture_height = 0;
    SetBitmapSprite(0, nullptr, false);
    if (room.background_kind != 1) return;
    std::optional<TBitmap> picture = LoadPicture(room.image_file);
    if (!picture || picture->Empty()) return;
    TBitmap bitmap = room.image_mode == 1 ? Stretched(*picture, int64_t(room.width) * cellsize,
                                                      int64_t(room.height) * cellsize)
                                          : std::move(*picture);
    if (bitmap.Empty()) return;
    NormalizePixels(bitmap);
    RoomDisplay.picture_width = bitmap.width;
    RoomDisplay.picture_height = bitmap.height;
    bool fits_sprite = bitmap.width <= kSpritePictureWidth && bitmap.height <= kSpritePictureHeight;
    if (fits_sprite && SpriteCount() > 0)
        SetBitmapSprite(0, &bitmap, false);
    else
        state.room_picture = std::move(bitmap);
}

// With views, the box around every port (shown or not); without, the whole room.
void BackBufferSize(int& width, int& height) {
    if (!RoomDisplay.view_used) {
        width = ToInt(RoomDisplay.views[0].w);
        height = ToInt(RoomDisplay.views[0].h);
        return;
    }
    int64_t w = INT64_MIN, h = INT64_MIN;
    for (const RDisplayView& v : RoomDisplay.views) {
        w = std::max(w, int64_t(v.l) + v.w);
        h = std::max(h, int64_t(v.t) + v.h);
    }
    width = ToInt(w);
    height = ToInt(h);
}

// --- views ---------------------------------------------------------------------------------

// Moves the view so that every instance of its object keeps the borders; later ones win.
void FollowObject(RDisplayView& v) {
    const CObject* object = ObjectList.Get(v.object);
    if (!object) return;
    const double image_w = object->image.width, image_h = object->image.height;
    for (int i = 1; i <= InstanceList.Count(); ++i) {
        const CInstance* inst = InstanceList.Get(i);
        if (inst->destroyed || inst->object != v.object) continue;
        double fx = std::nearbyint(inst->x), fy = std::nearbyint(inst->y);
        double rx = fx + image_w, ry = fy + image_h;
        if (fx - v.hborder < v.x) v.x = fx - v.hborder;
        if (fy - v.vborder < v.y) v.y = fy - v.vborder;
        if (v.x + v.w < rx + v.hborder) v.x = rx + v.hborder - v.w;
        if (v.y + v.h < ry + v.vborder) v.y = ry + v.vborder - v.h;
    }
}

// A view larger than the room ends with a negative position.
void KeepInRoom(RDisplayView& v) {
    const double room_w = double(RoomPixelWidth()), room_h = double(RoomPixelHeight());
    if (v.x < 0) v.x = 0;
    if (v.y < 0) v.y = 0;
    if (v.x + v.w > room_w) v.x = room_w - v.w;
    if (v.y + v.h > room_h) v.y = room_h - v.h;
}

void ShowView(int i, const RDisplayView& v, int port_x, int port_y) {
    SetView(i, port_x, port_y, v.w, v.h, RoundToInt(v.x), RoundToInt(v.y));
}

void UpdateViews() {
    if (!RoomDisplay.view_used) {
        ShowView(1, RoomDisplay.views[0], 0, 0);
        // Views 2 to 4 of an earlier room would otherwise stay enabled and take the mouse.
        for (int i = 2; i <= kViewCount; ++i) DisableView(i);
        return;
    }
    for (int i = 1; i <= kViewCount; ++i) {
        DisableView(i);
        RDisplayView& v = DisplayView(i);
        if (!v.visible) continue;
        FollowObject(v);
        KeepInRoom(v);
        ShowView(i, v, v.l, v.t);
    }
}

bool ViewShown(int i) {
    return RoomDisplay.view_used ? DisplayView(i).visible : i == 1;
}

// The part of the room that view i shows on the back buffer.
TArea ShownArea(int i) {
    const RView& view = View(i);
    TRect port = Intersect(view.port, BitmapRect(BackBuffer()));
    int64_t dx = int64_t(view.view_x) - view.port.left, dy = int64_t(view.view_y) - view.port.top;
    return TArea{port.left + dx, port.top + dy, port.right + dx, port.bottom + dy};
}

// --- background ----------------------------------------------------------------------------

// Band b of n covers b * extent div n .. (b + 1) * extent div n; the bands that meet lo..hi
// lie within first..last. Bands are at least kGradientBandWidth long (or there is one), so
// one band of margin on each side is enough.
void BandsMeeting(int64_t lo, int64_t hi, int64_t extent, int64_t n, int64_t& first,
                  int64_t& last) {
    first = std::clamp(lo * n / extent - 1, int64_t(0), n);
    last = std::clamp(hi * n / extent + 1, int64_t(0), n);
}

// n + 1 bands from back_color to back_color2, the last one beyond the room; a room shorter
// than one band has a single band.
void DrawGradient(const CRoom& room, const TArea& area) {
    const bool across = room.gradient_direction != 1; // the colour changes from left to right
    const int64_t extent = across ? RoomPixelWidth() : RoomPixelHeight();
    const int64_t breadth = across ? RoomPixelHeight() : RoomPixelWidth();
    if (extent <= 0) return;
    const int64_t n = std::max<int64_t>(1, extent / kGradientBandWidth);
    const int64_t lo = across ? area.left : area.top, hi = across ? area.right : area.bottom;
    int64_t first = 0, last = 0;
    BandsMeeting(lo, hi, extent, n, first, last);
    for (int64_t b = first; b <= last; ++b) {
        int a = ToInt(b * extent / n), e = ToInt((b + 1) * extent / n);
        int32_t color =
            GradientColor(RoomDisplay.back_color2, RoomDisplay.back_color, double(b) * 100 / n);
        FillRect(across ? TRect{a, 0, e, ToInt(breadth)} : TRect{0, a, ToInt(breadth), e}, color);
    }
}

bool HasLargePicture() {
    return !state.room_picture.Empty();
}

void PictureSize(int& width, int& height) {
    width = height = 0;
    if (HasLargePicture()) {
        width = state.room_picture.width;
        height = state.room_picture.height;
    } else if (const RSprite* sprite = Sprite(0); sprite && sprite->count > 0) {
        width = sprite->width;
        height = sprite->height;
    }
}

void DrawPicture(int x, int y) {
    if (HasLargePicture())
        DrawBitmap(x, y, state.room_picture);
    else
        DrawSprite(x, y, 0, 0);
}

// The first tile position: the offset reduced to a tile, at or left of (above) 0.
int64_t TileOrigin(double offset, int size) {
    int64_t start = NearestLength(offset) % size;
    return start > 0 ? start - size : start;
}

// The first tile from origin that reaches beyond lo; tiles before it are not seen.
int64_t FirstTileMeeting(int64_t origin, int size, int64_t lo) {
    return lo <= origin ? origin : origin + (lo - origin) / size * size;
}

// Tiles from the scroll offset over the part of the room the view shows.
void DrawTiles(int pw, int ph, const TArea& area) {
    int64_t x0 = FirstTileMeeting(TileOrigin(RoomDisplay.back_x, pw), pw, area.left);
    int64_t y0 = FirstTileMeeting(TileOrigin(RoomDisplay.back_y, ph), ph, area.top);
    for (int64_t x = x0; x < area.right; x += pw)
        for (int64_t y = y0; y < area.bottom; y += ph) DrawPicture(int(x), int(y));
}

void DrawPictureBackground(const CRoom& room, const TArea& area) {
    int pw = 0, ph = 0;
    PictureSize(pw, ph);
    if (pw <= 0 || ph <= 0) {
        // A picture that could not be read leaves a plain colour room.
        FillView(RoomDisplay.back_color);
        return;
    }
    if (room.image_mode == 1 || room.image_mode == 3)
        DrawPicture(0, 0);
    else
        DrawTiles(pw, ph, area);
}

void DrawBackground(int i) {
    const CRoom* room = CurrentRoom();
    int kind = room ? room->background_kind : 0;
    if (kind == 1)
        DrawPictureBackground(*room, ShownArea(i));
    else if (kind == 2)
        DrawGradient(*room, ShownArea(i));
    else
        FillView(RoomDisplay.back_color);
}

// --- instances -----------------------------------------------------------------------------

// Merges from[lo..mid) and from[mid..hi) into to[lo..hi): greater depth first, equal depths
// in list order.
void MergeByDepth(const std::vector<CInstance*>& from, size_t lo, size_t mid, size_t hi,
                  std::vector<CInstance*>& to) {
    size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi)
        to[k++] = from[j]->image_depth > from[i]->image_depth ? from[j++] : from[i++];
    while (i < mid) to[k++] = from[i++];
    while (j < hi) to[k++] = from[j++];
}

// A stable bottom-up merge sort by descending depth, through the reused scratch list.
void SortByDepth(std::vector<CInstance*>& items, std::vector<CInstance*>& scratch) {
    const size_t n = items.size();
    scratch.resize(n);
    bool in_scratch = false;
    for (size_t width = 1; width < n; width *= 2) {
        std::vector<CInstance*>& from = in_scratch ? scratch : items;
        std::vector<CInstance*>& to = in_scratch ? items : scratch;
        for (size_t lo = 0; lo < n; lo += 2 * width)
            MergeByDepth(from, lo, std::min(lo + width, n), std::min(lo + 2 * width, n), to);
        in_scratch = !in_scratch;
    }
    if (in_scratch) items.swap(scratch);
}

// The visible, not destroyed instances in list order, sorted only when some depth is not 0.
void CollectInstances() {
    state.order.clear();
    bool sort = false;
    for (int i = 1; i <= InstanceList.Count(); ++i) {
        CInstance* inst = InstanceList.Get(i);
        if (!inst->visible || inst->destroyed) continue;
        state.order.push_back(inst);
        sort = sort || inst->image_depth != 0;
    }
    if (sort) SortByDepth(state.order, state.scratch);
}

// The instance's Drawing event when it has actions, else its sprite.
void DrawInstance(CInstance* inst) {
    const CObject* object = inst->definition;
    if (!object) return;
    const CActionList& drawing = object->GetEvent(kEventDrawing, 0);
    if (drawing.Count() > 0) {
        ExecuteActionList(inst, inst, &drawing);
        return;
    }
    int frame = inst->Subimage();
    if (frame < 0) return;
    DrawSpriteScaled(RoundToInt(inst->x), RoundToInt(inst->y), inst->object, inst->image_scale,
                     frame);
}

void DrawInstances() {
    CollectInstances();
    RunState.current_event = EventLabel(kEventDrawing);
    for (CInstance* inst : state.order) DrawInstance(inst);
}

void UpdateCaption() {
    std::string caption = FrameCaption();
    if (caption != Caption()) SetCaption(caption);
}

} // namespace

void SetUpRoomDisplay() {
    ReleaseRoomPicture();
    const CRoom* room = CurrentRoom();
    if (!room) return;
    LoadRoomDisplayState(*room, RunState.cellsize);
    PreparePicture(*room, RunState.cellsize);
    int width = 0, height = 0;
    BackBufferSize(width, height);
    ResizeBackBuffer(width, height);
    SetCursor(Settings.showcursor ? TCursorKind::Normal : TCursorKind::None);
    if (Settings.discardvideo) DiscardSurfaces();
}

void ReleaseRoomPicture() {
    state.room_picture = TBitmap();
}

void DrawFrame() {
    // A redraw asked for by a Drawing event would draw the frame inside itself without end.
    if (state.drawing) return;
    state.drawing = true;
    UpdateViews();
    BeginFrame(RoomDisplay.view_used);
    for (int i = 1; i <= kViewCount; ++i) {
        if (!ViewShown(i)) continue;
        SelectView(i);
        DrawBackground(i);
        DrawInstances();
    }
    UpdateCaption();
    Present(RoomDisplay.transition, RoomDisplay.transition_time, RoomDisplay.transition_steps);
    RoomDisplay.transition = 0;
    state.drawing = false;
}

void ScrollBackground() {
    RoomDisplay.back_x += RoomDisplay.back_hspeed;
    RoomDisplay.back_y += RoomDisplay.back_vspeed;
}

int32_t GradientColor(int32_t c2, int32_t c1, double p) {
    int32_t color = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double from = (c1 >> shift) & 0xFF, to = (c2 >> shift) & 0xFF;
        double channel = std::nearbyint((p * to + (100 - p) * from) / 100);
        if (std::isnan(channel)) channel = from;
        color |= int32_t(std::clamp(channel, 0.0, 255.0)) << shift;
    }
    return color;
}

std::string FrameCaption() {
    const std::string score = std::to_string(RunState.score);
    if (IsFullScreen() || Settings.exclusive)
        return RunState.showscore ? " Puntos:" + score + " " : std::string();
    if (RunState.showscore) return " " + RunState.roomname + "   Puntos:" + score;
    return " " + RunState.roomname;
}

const TBitmap* RoomPicture() {
    return HasLargePicture() ? &state.room_picture : nullptr;
}

void ResetRoomDraw() {
    state = TRoomDrawState();
}
