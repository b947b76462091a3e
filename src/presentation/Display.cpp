/*
 * Composes frames in memory and puts them on the window, with all of its data in one file-wide
 * state object. OpenDisplay has to succeed first; then a frame runs from BeginFrame through
 * SelectView and the drawing calls to Present. Sprites are copied straight into the back buffer's
 * pixels, while shapes and text go through a canvas made on the same bitmap, so the canvas is
 * released whenever the pixels are about to be touched directly or shown. SelectView leaves a clip
 * rectangle and an offset in the state, and the drawing calls read them from there. A screen
 * result of Lost sets a flag that stops drawing and presenting until BeginFrame manages to restore
 * the screen.
 */
#include "presentation/Display.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/Clock.h"
#include "platform/Joystick.h"
#include "platform/Png.h"
#include "presentation/Callbacks.h"
#include "resources/ImageClass.h"
#include "startup/SettingsUnit.h"
#include "world/RunState.h"

RDrawingState DrawingState;

namespace {

// Coordinates are kept within this range, so that sums of a position and a size stay in int.
constexpr int64_t kCoordinateLimit = int64_t(1) << 30;
// The largest back buffer side and area, and the largest sprite surface: beyond these a room or
// an image asks for more memory than any display holds.
constexpr int kMaxBufferSide = 16384;
// 2^26 pixels is an area of 8192 x 8192. The side limit alone would let through 16384 x 16384,
// four times as much, so area and side are both checked.
constexpr int64_t kMaxBufferPixels = int64_t(1) << 26;
constexpr int64_t kMaxSurfacePixels = int64_t(1) << 26;
// A transition never takes more than this many steps or milliseconds, so that a damaged room
// or a runaway value cannot stall the game.
constexpr int kMaxTransitionSteps = 1000;
constexpr int kMaxTransitionTime = 10000;
// This is a pixel value as stored in a bitmap. The two constants below it are colours for canvas
// calls; ColorToPixel and PixelToColor convert between the two forms, so they must not be mixed.
constexpr uint32_t kBlack = 0;
constexpr int32_t kWhiteColor = 0xFFFFFF;
constexpr int32_t kGrayColor = 0x808080;

// The display modes of exclusive mode by the resolution setting; any other value is 800 x 600.
struct ExclusiveMode {
    int resolution, width, height;
};
constexpr ExclusiveMode kExclusiveModes[] = {
    {1280, 1280, 1024}, {1024, 1024, 768}, {640, 640, 480}, {320, 320, 240}};

struct TDisplayState {
    bool open = false;
    bool exclusive = false;
    bool fullscreen = false;
    bool scale = false;
    int resolution = 800;
    int depth = 16;
    int width = 16; // W x H
    int height = 16;
    // In the coordinates of the window's client area. It depends on the client size, the buffer
    // size and the scale setting, so ComputeDisplayRect has to run after a change to one of them.
    TRect display; // DL, DT, DL + DW, DT + DH
    bool lost = false;
    bool has_back_buffer = false;
    TBitmap back_buffer;
    // Made on first need from back_buffer and then reused. It has to be dropped before that bitmap
    // is replaced, as CreateBackBuffer and CloseDisplay do.
    std::unique_ptr<TCanvas> canvas;
    std::array<RView, kDisplayViewCount> views{};
    int current_view = 0;
    // Room position minus offset gives the back buffer position. Both offsets and the clip are
    // computed when a view is selected and are not updated when the view is changed later.
    int offset_x = 0;
    int offset_y = 0;
    TRect clip;
    std::vector<RSprite> sprites;
    std::string caption;
    bool keep_presented = false;
    TBitmap presented;
    bool has_presented = false;
};
TDisplayState state;

int Clamp(int64_t v) {
    return int(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

// NaN and infinity become 0. The clamp comes before the cast because converting a double that does
// not fit the integer type is undefined. With the default rounding mode halves go to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int Nearest(double v) {
    if (!std::isfinite(v)) return 0;
    double r = std::nearbyint(v);
    return Clamp(int64_t(std::clamp(r, -double(kCoordinateLimit), double(kCoordinateLimit))));
}

// Room coordinates -> back buffer coordinates of the selected view.
int ToBufferX(int64_t x) {
    return Clamp(x - state.offset_x);
}
int ToBufferY(int64_t y) {
    return Clamp(y - state.offset_y);
}
TRect ToBuffer(int x1, int y1, int x2, int y2) {
    return TRect{ToBufferX(x1), ToBufferY(y1), ToBufferX(x2), ToBufferY(y2)};
}

// --- back buffer, window layout ----------------------------------------------------------

void ReleaseCanvas() {
    if (state.canvas) state.canvas->Release();
}

// Sets offset 0 outright, and reads only the clip from the view, so it works while the views are
// being rebuilt and does not depend on view 0 being enabled.
void SelectViewZero() {
    state.current_view = 0;
    state.clip = state.views[0].port;
    state.offset_x = 0;
    state.offset_y = 0;
}

// The canvas goes first because it was made on the bitmap replaced in the next step. Every view
// but 0 ends up disabled, so callers must set up and select their views again after a new buffer.
void CreateBackBuffer() {
    state.canvas.reset();
    state.back_buffer = TBitmap(state.width, state.height, kBlack);
    state.has_back_buffer = true;
    for (RView& v : state.views) v = RView();
    state.views[0] = RView{true, TRect{0, 0, state.width, state.height}, 0, 0};
    SelectViewZero();
}

void ComputeDisplayRect() {
    double cw = ClientWidth(), ch = ClientHeight();
    double f = 1;
    // The smaller ratio keeps the proportions and fits both sides. A 640 x 480 buffer in a 1920 x
    // 1080 client area gives min(2.25, 3) = 2.25, so the picture is 1440 x 1080 at left 240, top
    // 0. Without scaling f stays 1 and the picture is centred at 640, 300; a client area smaller
    // than the buffer gives negative positions.
    if (state.scale && state.fullscreen) f = std::min(ch / state.height, cw / state.width);
    int dw = Nearest(state.width * f), dh = Nearest(state.height * f);
    int dl = Nearest((cw - state.width * f) / 2), dt = Nearest((ch - state.height * f) / 2);
    state.display = TRect{dl, dt, dl + dw, dt + dh};
}

bool LayOutWindow() {
    TWindowLayout layout;
    layout.exclusive = state.exclusive;
    layout.fullscreen = state.fullscreen;
    layout.client_width = state.width;
    layout.client_height = state.height;
    ExclusiveModeSize(state.resolution, layout.mode_width, layout.mode_height);
    layout.depth = state.depth;
    if (!ApplyWindowLayout(layout)) return false;
    // Only after the layout has been applied does the client area have its new size, which the
    // rectangle is computed from. On a refused layout the old rectangle stays.
    ComputeDisplayRect();
    return true;
}

void SetBufferSize(int width, int height) {
    state.width = std::clamp(width, 1, kMaxBufferSide);
    state.height = std::clamp(height, 1, kMaxBufferSide);
    // The width is kept and the height gives way: 16384 x 16384 becomes 16384 x 4096. As the width
    // is at most 16384, the reduced height cannot fall below 4096.
    if (int64_t(state.width) * state.height > kMaxBufferPixels)
        state.height = int(kMaxBufferPixels / state.width);
}

// The window's full screen handler. It returns the mode really in force, which differs from the
// request when SetFullScreen ignores it or has to go back.
bool DisplayToFullScreen(bool full) {
    SetFullScreen(full);
    return IsFullScreen();
}

// --- presentation --------------------------------------------------------------------------

void NoteResult(TScreenResult result) {
    if (result == TScreenResult::Lost) state.lost = true;
}

// In full screen there is no caption bar: the caption goes into the frame's top-left corner,
// black on white.
void DrawCaptionIntoFrame() {
    // The corner is that of the whole buffer, so view 0 is selected for the drawing and the
    // caller's view restored at the end. If that view has been disabled meanwhile, SelectView
    // ignores the call and view 0 stays selected.
    int previous = state.current_view;
    SelectViewZero();
    if (!state.canvas) state.canvas = std::make_unique<TCanvas>(state.back_buffer);
    TCanvas& canvas = *state.canvas;
    canvas.SetClip(state.clip);
    TFontDesc font;
    int w = canvas.TextWidth(state.caption, font), h = canvas.TextHeight(state.caption, font);
    canvas.FillRect(TRect{0, 0, w, h}, kWhiteColor);
    canvas.Text(0, 0, state.caption, font, 0);
    SelectView(previous);
}

// Runs before the frame goes to the screen, so the copy exists even when showing it reports a lost
// screen. In a transition it runs once and holds the complete frame, not the steps.
void KeepPresented() {
    if (!state.keep_presented) return;
    state.presented.width = state.back_buffer.width;
    state.presented.height = state.back_buffer.height;
    state.presented.pixels.assign(state.back_buffer.pixels.begin(), state.back_buffer.pixels.end());
    state.has_presented = true;
}

// X/n of the transition table: X x k / n to the nearest integer.
int Part(int x, int k, int n) {
    return Nearest(double(int64_t(x) * k) / n);
}

TRect Columns(int from, int to, int height) {
    return TRect{from, 0, to, height};
}
TRect Rows(int from, int to, int width) {
    return TRect{0, from, width, to};
}

void Transition(int kind, int time, int steps) {
    int n = std::min(steps, kMaxTransitionSteps);
    // With no steps nothing is shown or kept, although Present was called with a kind other than
    // 0.
    if (n < 1) return;
    // Whole milliseconds for each step: 1000 ms in 30 steps gives 33, and more steps than
    // milliseconds gives 0. The wait for the vertical blank comes on top of this.
    int pause = std::clamp(time, 0, kMaxTransitionTime) / n;
    // Any other kind still waits through its steps but puts nothing on the screen.
    bool draws = kind >= 1 && kind <= 13;
    if (draws) KeepPresented();
    for (int s = 0; s < n; ++s) {
        WaitForVerticalBlank();
        if (draws) {
            TTransitionStep step =
                TransitionStep(kind, s, n, state.width, state.height, state.display);
            // The move must precede the blit, since the blit fills the strip that the move has
            // vacated. If the move reports a lost screen the blit is skipped and the remaining
            // steps are dropped.
            if (step.moves) NoteResult(MoveOnScreen(step.move_source, step.move_dx, step.move_dy));
            if (!state.lost) NoteResult(BlitToScreen(state.back_buffer, step.source, step.dest));
            if (state.lost) return;
        }
        ClockSleep(pause);
    }
}

// --- sprites -------------------------------------------------------------------------------

int FrameColumns(int width, int count) {
    // The width must be above 0 and the count at least 1, which the callers check. Frames 32 wide
    // fit 20 to a row; a frame wider than the row gives 0, raised to 1, so it gets a row of its
    // own.
    return std::clamp(kFrameRowWidth / width, 1, count);
}

// The colour key of a transparent sprite, as a pixel of its surface.
uint32_t SpriteKey(const RSprite& sprite) {
    // A bitmap's key is its bottom-left pixel; an image brings its own transparent colour. The
    // mask drops the top byte so that only the 24 colour bits count.
    if (sprite.is_bitmap) return sprite.bitmap.At(0, sprite.bitmap.height - 1) & 0x00FFFFFFu;
    return ColorToPixel(sprite.image->transparent_color) & 0x00FFFFFFu;
}

void DrawFrameIntoSurface(RSprite& sprite, int i) {
    TBitmap frame = sprite.image->GetFrame(i);
    // The cell then keeps the fill colour given to it by BuildSurface, which is the key in a
    // transparent sprite, so the frame shows nothing.
    if (frame.Empty()) return;
    NormalizePixels(frame);
    // Row by row: with 20 columns, frame 23 goes to column 3 of row 1.
    int x = (i % sprite.columns) * sprite.width, y = (i / sprite.columns) * sprite.height;
    // A subimage larger than the sprite's frame size is cut to its cell, as it would otherwise run
    // into the neighbouring frames.
    TRect cell{0, 0, std::min(frame.width, sprite.width), std::min(frame.height, sprite.height)};
    // The frame's own bottom-left pixel is used as the key here, so pixels of that colour are left
    // out and the cell's fill shows instead. Frames with different background colours thus all end
    // up with the single key of the sprite.
    if (sprite.transparent)
        CopyPixelsKeyed(sprite.surface, x, y, frame, cell, frame.At(0, frame.height - 1));
    else
        CopyPixels(sprite.surface, x, y, frame, cell);
}

// Makes the grid of frames once and returns at once when it is there. After a failure built stays
// false, so the next attempt to draw the sprite tries again.
bool BuildSurface(RSprite& sprite) {
    if (sprite.built) return true;
    if (sprite.count <= 0) return false;
    sprite.columns = FrameColumns(sprite.width, sprite.count);
    // Rounds up: 25 frames in 20 columns need 24 / 20 + 1 = 2 rows, while 20 frames need 19 / 20 +
    // 1 = 1.
    int rows = (sprite.count - 1) / sprite.columns + 1;
    int64_t w = int64_t(sprite.columns) * sprite.width, h = int64_t(rows) * sprite.height;
    // Checked in 64 bits before the sizes are narrowed to int and the memory is requested.
    if (w * h > kMaxSurfacePixels) return false;
    sprite.key = sprite.transparent ? SpriteKey(sprite) : 0;
    sprite.surface = TBitmap(int(w), int(h), sprite.key);
    if (sprite.is_bitmap) {
        CopyPixels(sprite.surface, 0, 0, sprite.bitmap, BitmapRect(sprite.bitmap));
        NormalizePixels(sprite.surface);
    } else {
        for (int i = 0; i < sprite.count; ++i) DrawFrameIntoSurface(sprite, i);
    }
    sprite.built = true;
    return true;
}

// Builds now unless surfaces are built lazily ("discardvideo").
void BuildUnlessLazy(RSprite& sprite) {
    // The result is not needed: a sprite whose surface cannot be built keeps its place in the
    // list, and DrawableSprite asks for the surface again.
    if (!Settings.discardvideo) BuildSurface(sprite);
}

RSprite MakeBitmapSprite(const TBitmap* bitmap, bool transparent) {
    RSprite sprite;
    sprite.is_bitmap = true;
    sprite.transparent = transparent;
    if (bitmap && !bitmap->Empty()) {
        sprite.bitmap = *bitmap;
        sprite.count = 1;
        sprite.width = bitmap->width;
        sprite.height = bitmap->height;
    }
    return sprite;
}

// The sprite to draw, with its surface built; nullptr when nothing is to be drawn.
RSprite* DrawableSprite(int number) {
    if (!state.open || !state.has_back_buffer || state.lost) return nullptr;
    if (number < 0 || number >= int(state.sprites.size())) return nullptr;
    RSprite& sprite = state.sprites[size_t(number)];
    if (sprite.count <= 0 || !BuildSurface(sprite)) return nullptr;
    return &sprite;
}

// The frame's rectangle in the surface; negative frame numbers count back from the end.
TRect FrameRect(const RSprite& sprite, int frame) {
    // The remainder takes the sign of the frame number, hence the correction below. With 25
    // frames, 27 gives 2 and -1 gives 24. The count must not be 0, which DrawableSprite has ruled
    // out.
    int f = frame % sprite.count;
    if (f < 0) f += sprite.count;
    int x = (f % sprite.columns) * sprite.width, y = (f / sprite.columns) * sprite.height;
    return TRect{x, y, x + sprite.width, y + sprite.height};
}

bool OutsideClip(int64_t dx, int64_t dy, int64_t w, int64_t h) {
    const TRect& c = state.clip;
    return dx + w < c.left || dx >= c.right || dy + h < c.top || dy >= c.bottom;
}

// --- canvas --------------------------------------------------------------------------------

TCanvas* Canvas() {
    if (!state.open || !state.has_back_buffer || state.lost) return nullptr;
    if (!state.canvas) state.canvas = std::make_unique<TCanvas>(state.back_buffer);
    if (!state.canvas->Valid()) return nullptr;
    state.canvas->SetClip(state.clip);
    return state.canvas.get();
}

// The raised (or pressed) double edge of a button, inside its box.
void DrawBevel(TCanvas& canvas, TRect r, bool pressed) {
    TPen top{pressed ? kGrayColor : kWhiteColor, 1};
    TPen bottom{pressed ? kWhiteColor : kGrayColor, 1};
    // Right and bottom lie just past the box, so they are moved back to its last column and row.
    // For a 100 x 30 box at 0, 0 the first ring runs over 0..99 and 0..29, the second over 1..98
    // and 1..28.
    --r.right;
    --r.bottom;
    for (int ring = 0; ring < 2; ++ring) {
        canvas.Line(r.left, r.bottom, r.left, r.top, top);
        canvas.Line(r.left, r.top, r.right, r.top, top);
        canvas.Line(r.right, r.top, r.right, r.bottom, bottom);
        canvas.Line(r.right, r.bottom, r.left - 1, r.bottom, bottom);
        r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

TRect NormalizedBox(const TRect& r) {
    return TRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
}

// The text angle as tenths of a degree.
int AngleTenths(double angle) {
    if (!std::isfinite(angle)) return 0;
    // A quarter turn gives 900 and a negative one -900, as fmod keeps the sign. Reducing before
    // the cast keeps large angles within int: 5 pi is 9000 tenths and becomes 1800.
    double tenths = std::fmod(std::nearbyint(angle * 3600 / (2 * std::numbers::pi)), 3600.0);
    return int(tenths);
}

// The mouse in back buffer pixels.
void MouseInBuffer(int& mx, int& my) {
    int x = 0, y = 0;
    MousePosition(x, y);
    // At least 1, because both are divisors below and the display rectangle can be empty.
    int dw = std::max(1, state.display.Width()), dh = std::max(1, state.display.Height());
    // Undoes the scaling and centring of the display rectangle. With a 640 wide buffer shown 1440
    // wide at left 240, mouse x 960 gives 720 x 640 / 1440 = 320. Beside the picture the result
    // lies outside the buffer and is not cut to it.
    mx = Nearest(double(int64_t(x) - state.display.left) * state.width / dw);
    my = Nearest(double(int64_t(y) - state.display.top) * state.height / dh);
}

const RView& ViewUnderMouse(int mx, int my) {
    // From the highest number down, so where ports overlap the later view wins. View 0 is left
    // out, and the fallback to view 1 applies even when that view is disabled.
    for (int i = kDisplayViewCount - 1; i >= 1; --i) {
        const RView& v = state.views[size_t(i)];
        if (v.enabled && mx >= v.port.left && mx <= v.port.right && my >= v.port.top &&
            my <= v.port.bottom)
            return v;
    }
    return state.views[1];
}

// The mouse in room coordinates of the view under it.
TPoint MouseInRoom() {
    int mx = 0, my = 0;
    MouseInBuffer(mx, my);
    const RView& v = ViewUnderMouse(mx, my);
    return TPoint{Clamp(int64_t(mx) + v.view_x - v.port.left),
                  Clamp(int64_t(my) + v.view_y - v.port.top)};
}

} // namespace

void ResetDrawingState() {
    DrawingState = RDrawingState();
}

// --- lifetime ------------------------------------------------------------------------------

void UseHeadlessDisplay(bool on) {
    UseHeadlessVideo(on);
    UseHeadlessJoystick(on);
}

void ExclusiveModeSize(int resolution, int& width, int& height) {
    width = 800;
    height = 600;
    for (const ExclusiveMode& m : kExclusiveModes) {
        if (m.resolution != resolution) continue;
        width = m.width;
        height = m.height;
    }
}

bool OpenDisplay(bool exclusive, int resolution, int depth, int width, int height, bool scale,
                 bool fullscreen) {
    // Closing first removes the old window, its handler and the sprites, so numbers of sprites
    // from an earlier display are void.
    if (state.open) CloseDisplay();
    SetBufferSize(width, height);
    state.offset_x = state.offset_y = 0;
    state.exclusive = exclusive;
    state.fullscreen = fullscreen || exclusive;
    state.scale = scale;
    state.resolution = resolution;
    state.depth = depth;
    if (!CreateGameWindow(&Callbacks)) return false;
    if (!LayOutWindow()) {
        // The open flag is not set yet, so CloseDisplay would not destroy this window.
        DestroyGameWindow();
        return false;
    }
    CreateBackBuffer();
    state.open = true;
    state.sprites.clear();
    state.lost = false;
    // A caption has to be set after opening; one set earlier is forgotten here.
    state.caption.clear();
    ClearScreen();
    ShowGameWindow();
    SetFullScreenHandler(DisplayToFullScreen);
    return true;
}

// May also run with no display open: the bitmaps are dropped in any case, and the window calls
// depend on the open flag. As the kept frame goes too, a screenshot has to be saved before
// closing.
void CloseDisplay() {
    if (state.open) SetFullScreenHandler(nullptr);
    state.sprites.clear();
    state.canvas.reset();
    state.back_buffer = TBitmap();
    state.has_back_buffer = false;
    state.presented = TBitmap();
    state.has_presented = false;
    if (state.open) DestroyGameWindow();
    state.open = false;
}

bool DisplayOpen() {
    return state.open;
}

void ResizeBackBuffer(int width, int height) {
    if (!state.open) return;
    int old_w = state.width, old_h = state.height;
    SetBufferSize(width, height);
    // Compared after limiting, so a request beyond the limits that ends at the present size
    // changes nothing and the views survive.
    if (state.width == old_w && state.height == old_h && state.has_back_buffer) return;
    CreateBackBuffer();
    // In full screen the window keeps its size, and only the display rectangle has to be computed
    // again for the new buffer.
    if (!state.fullscreen) LayOutWindow();
    ComputeDisplayRect();
    ClearScreen();
    ShowGameWindow();
    Present(0, 0, 0);
}

void SetFullScreen(bool full) {
    if (!state.open || state.exclusive || state.fullscreen == full) return;
    state.fullscreen = full;
    if (!LayOutWindow()) {
        // The new mode is refused: back to the old one.
        state.fullscreen = !full;
        LayOutWindow();
    }
    ClearScreen();
    ShowGameWindow();
    // The back buffer and the views are untouched by the switch, so the last composed frame can be
    // shown again in the new place.
    Present(0, 0, 0);
}

bool IsFullScreen() {
    return state.fullscreen;
}

TGameWindow* GetWindow() {
    return state.open ? GameWindow() : nullptr;
}

bool IsDisplayActive() {
    return IsActiveWindow(GetWindow());
}

void SetCursor(TCursorKind cursor) {
    SetWindowCursor(cursor);
}

void SetCaption(const std::string& text) {
    // Kept besides being passed to the window, because Present draws it into the frame in full
    // screen.
    state.caption = text;
    SetWindowCaption(text);
}

const std::string& Caption() {
    return state.caption;
}

void ClearInputStates() {
    RunState.key_state.fill(0);
    RunState.button_state.fill(0);
}

void ProcessMessages() {
    PumpEvents();
}

// --- views ---------------------------------------------------------------------------------

void SetView(int i, int port_x, int port_y, int width, int height, int view_x, int view_y) {
    if (i < 0 || i >= kDisplayViewCount) return;
    RView& v = state.views[size_t(i)];
    v.enabled = true;
    v.port = TRect{Clamp(port_x), Clamp(port_y), Clamp(int64_t(port_x) + width),
                   Clamp(int64_t(port_y) + height)};
    v.view_x = Clamp(view_x);
    v.view_y = Clamp(view_y);
}

void DisableView(int i) {
    // Disabling the selected view leaves its clip and offset in use until another view is
    // selected.
    if (i >= 0 && i < kDisplayViewCount) state.views[size_t(i)].enabled = false;
}

void SelectView(int i) {
    if (i < 0 || i >= kDisplayViewCount || !state.views[size_t(i)].enabled) return;
    const RView& v = state.views[size_t(i)];
    state.current_view = i;
    // Cutting the port to the buffer keeps sprite copies, which write pixels within this clip,
    // inside the bitmap.
    state.clip = Intersect(v.port, BitmapRect(state.back_buffer));
    // A view showing room x 500 at port left 100 has offset 400, so room x 550 lands on buffer x
    // 150. MouseInRoom does the reverse: 150 + 500 - 100 = 550.
    state.offset_x = Clamp(int64_t(v.view_x) - v.port.left);
    state.offset_y = Clamp(int64_t(v.view_y) - v.port.top);
}

const RView& View(int i) {
    if (i < 0 || i >= kDisplayViewCount) i = 0;
    return state.views[size_t(i)];
}

int SelectedView() {
    return state.current_view;
}

int MouseX() {
    return MouseInRoom().x;
}
int MouseY() {
    return MouseInRoom().y;
}

// --- frames --------------------------------------------------------------------------------

void BeginFrame(bool clear_all) {
    if (!state.open || !state.has_back_buffer) return;
    ReleaseCanvas();
    // Tried once a frame while the screen is lost; until it succeeds the drawing calls do nothing.
    // The surfaces are discarded and then built again from each sprite's bitmap or image when it
    // is next drawn.
    if (state.lost && RestoreScreen()) {
        DiscardSurfaces();
        state.lost = false;
    }
    if (clear_all) FillPixels(state.back_buffer, BitmapRect(state.back_buffer), kBlack);
}

void Present(int kind, int time, int steps) {
    if (!state.open || !state.has_back_buffer || state.lost) return;
    // The caption becomes part of the back buffer, so it appears in kept frames and stays there
    // until something is drawn over it or the buffer is cleared.
    if (state.fullscreen && !state.caption.empty()) DrawCaptionIntoFrame();
    ReleaseCanvas();
    if (kind == 0) {
        KeepPresented();
        NoteResult(ShowFrame(state.back_buffer, state.display));
        return;
    }
    Transition(kind, time, steps);
}

// Computes rectangles only and touches no state. Kinds 1 to 4 uncover the frame strip by strip in
// place, 5 opens it from the centre, 6 to 9 slide it in over the old picture, and 10 to 13 push
// the old picture out.
TTransitionStep TransitionStep(int kind, int s, int n, int width, int height,
                               const TRect& display) {
    const int W = width, H = height;
    const int DL = display.left, DT = display.top, DW = display.Width(), DH = display.Height();
    // The strip a..b counts from the left or top, a2..b2 from the right or bottom. With n = 4,
    // step 0 gives 0..1 and 3..4, step 3 gives 3..4 and 0..1.
    const int a = s, b = s + 1, a2 = n - s - 1, b2 = n - s;
    TTransitionStep t;
    auto columns_on_screen = [&](int from, int to) { return TRect{from, DT, to, DT + DH}; };
    auto rows_on_screen = [&](int from, int to) { return TRect{DL, from, DL + DW, to}; };
    switch (kind) {
    case 1:
        t.source = Columns(Part(W, a, n), Part(W, b, n), H);
        t.dest = columns_on_screen(DL + Part(DW, a, n), DL + Part(DW, b, n));
        break;
    case 2:
        t.source = Columns(Part(W, a2, n), Part(W, b2, n), H);
        t.dest = columns_on_screen(DL + Part(DW, a2, n), DL + Part(DW, b2, n));
        break;
    case 3:
        t.source = Rows(Part(H, a, n), Part(H, b, n), W);
        t.dest = rows_on_screen(DT + Part(DH, a, n), DT + Part(DH, b, n));
        break;
    case 4:
        t.source = Rows(Part(H, a2, n), Part(H, b2, n), W);
        t.dest = rows_on_screen(DT + Part(DH, a2, n), DT + Part(DH, b2, n));
        break;
    case 5: {
        // (1 -+ s/n) x X / 2 = X (n -+ s) / 2n
        auto lo = [&](int x) { return Nearest(double(int64_t(x) * (n - s)) / (2.0 * n)); };
        // Halfway, at s = 5 of n = 10, a width of 640 gives lo = 640 x 5 / 20 = 160 and hi = 640 x
        // 15 / 20 = 480, the middle half.
        auto hi = [&](int x) { return Nearest(double(int64_t(x) * (n + s)) / (2.0 * n)); };
        t.source = TRect{lo(W), lo(H), hi(W), hi(H)};
        t.dest = TRect{DL + lo(DW), DT + lo(DH), DL + hi(DW), DT + hi(DH)};
        break;
    }
    case 6:
        // The frame enters from the left with its right edge leading. For 640 pixels and n = 4,
        // step 0 puts columns 480..640 at the left 160 pixels, and the last step covers
        // everything.
        t.source = Columns(Part(W, a2, n), W, H);
        t.dest = columns_on_screen(DL, DL + DW - Part(DW, a2, n));
        break;
    case 7:
        t.source = Columns(0, Part(W, b, n), H);
        t.dest = columns_on_screen(DL + DW - Part(DW, b, n), DL + DW);
        break;
    case 8:
        t.source = Rows(Part(H, a2, n), H, W);
        t.dest = rows_on_screen(DT, DT + DH - Part(DH, a2, n));
        break;
    case 9:
        t.source = Rows(0, Part(H, b, n), W);
        t.dest = rows_on_screen(DT + DH - Part(DH, b, n), DT + DH);
        break;
    case 10: {
        // Rounded once and used for both the distance moved and the width filled, so the two agree
        // at every step. The source strip can differ from it in size and is then stretched to fit.
        int strip = Part(DW, 1, n);
        t.moves = true;
        t.move_source = TRect{DL, DT, DL + DW - strip, DT + DH};
        t.move_dx = strip;
        t.source = Columns(Part(W, a2, n), Part(W, b2, n), H);
        t.dest = columns_on_screen(DL, DL + strip);
        break;
    }
    case 11: {
        int strip = Part(DW, 1, n);
        t.moves = true;
        t.move_source = TRect{DL + strip, DT, DL + DW, DT + DH};
        t.move_dx = -strip;
        t.source = Columns(Part(W, a, n), Part(W, b, n), H);
        t.dest = columns_on_screen(DL + DW - strip, DL + DW);
        break;
    }
    case 12: {
        int strip = Part(DH, 1, n);
        t.moves = true;
        t.move_source = TRect{DL, DT, DL + DW, DT + DH - strip};
        t.move_dy = strip;
        t.source = Rows(Part(H, a2, n), Part(H, b2, n), W);
        t.dest = rows_on_screen(DT, DT + strip);
        break;
    }
    case 13: {
        int strip = Part(DH, 1, n);
        t.moves = true;
        t.move_source = TRect{DL, DT + strip, DL + DW, DT + DH};
        t.move_dy = -strip;
        t.source = Rows(Part(H, a, n), Part(H, b, n), W);
        t.dest = rows_on_screen(DT + DH - strip, DT + DH);
        break;
    }
    default:
        break;
    }
    return t;
}

// --- sprites -------------------------------------------------------------------------------

int AddBitmapSprite(const TBitmap* bitmap, bool transparent) {
    // The new sprite's number is its position in the list. Sprites are not removed singly, so
    // numbers hold until the whole list is cleared, and an empty sprite takes a number as well.
    state.sprites.push_back(MakeBitmapSprite(bitmap, transparent));
    BuildUnlessLazy(state.sprites.back());
    return int(state.sprites.size()) - 1;
}

void SetBitmapSprite(int number, const TBitmap* bitmap, bool transparent) {
    if (number < 0 || number >= int(state.sprites.size())) return;
    RSprite& sprite = state.sprites[size_t(number)];
    sprite = MakeBitmapSprite(bitmap, transparent);
    BuildUnlessLazy(sprite);
}

int AddImageSprite(const CImage* image, bool transparent) {
    RSprite sprite;
    sprite.transparent = transparent;
    // Only the pointer is kept, and frames are read from it whenever the surface is built, which
    // can be long after this call.
    sprite.image = image;
    if (image && image->count > 0 && image->width > 0 && image->height > 0) {
        sprite.count = image->count;
        sprite.width = image->width;
        sprite.height = image->height;
        sprite.columns = FrameColumns(sprite.width, sprite.count);
    }
    state.sprites.push_back(std::move(sprite));
    BuildUnlessLazy(state.sprites.back());
    return int(state.sprites.size()) - 1;
}

void DiscardSurfaces() {
    for (RSprite& sprite : state.sprites) {
        sprite.surface = TBitmap();
        sprite.built = false;
    }
}

int SpriteCount() {
    return int(state.sprites.size());
}

const RSprite* Sprite(int number) {
    if (number < 0 || number >= int(state.sprites.size())) return nullptr;
    return &state.sprites[size_t(number)];
}

void DrawSprite(int x, int y, int number, int frame) {
    RSprite* sprite = DrawableSprite(number);
    if (!sprite) return;
    TRect source = FrameRect(*sprite, frame);
    int64_t dx = int64_t(x) - state.offset_x, dy = int64_t(y) - state.offset_y;
    if (OutsideClip(dx, dy, sprite->width, sprite->height)) return;
    const TRect& c = state.clip;
    // Trims from the frame what lies beyond the clip. A 32 wide sprite at buffer x 90 with the
    // clip starting at 100 loses 10 columns on the left and is drawn at 100.
    source.left += int(std::max<int64_t>(0, c.left - dx));
    source.top += int(std::max<int64_t>(0, c.top - dy));
    source.right -= int(std::max<int64_t>(0, dx + sprite->width - c.right));
    source.bottom -= int(std::max<int64_t>(0, dy + sprite->height - c.bottom));
    // Catches what OutsideClip lets pass, such as a sprite that ends exactly at the clip's left
    // edge and has no columns left.
    if (source.Empty()) return;
    ReleaseCanvas();
    int tx = int(std::max<int64_t>(c.left, dx)), ty = int(std::max<int64_t>(c.top, dy));
    if (sprite->transparent)
        CopyPixelsKeyed(state.back_buffer, tx, ty, sprite->surface, source, sprite->key);
    else
        CopyPixels(state.back_buffer, tx, ty, sprite->surface, source);
}

void DrawSpriteScaled(int x, int y, int number, double scale, int frame) {
    if (scale == 1) {
        DrawSprite(x, y, number, frame);
        return;
    }
    RSprite* sprite = DrawableSprite(number);
    if (!sprite || !std::isfinite(scale)) return;
    TRect source = FrameRect(*sprite, frame);
    int64_t dx = int64_t(x) - state.offset_x, dy = int64_t(y) - state.offset_y;
    // A negative scale, or one so small that a side rounds to 0, gives a size that the next check
    // turns away.
    int64_t dw = Nearest(scale * sprite->width), dh = Nearest(scale * sprite->height);
    if (dw <= 0 || dh <= 0 || OutsideClip(dx, dy, dw, dh)) return;
    const TRect& c = state.clip;
    int64_t left = dx, top = dy, right = dx + dw, bottom = dy + dh;
    if (left < c.left) {
        // The cut is measured in buffer pixels and has to be converted to frame pixels: at scale
        // 2, 10 pixels beyond the clip take 5 columns off the frame.
        source.left += Nearest(double(c.left - left) / scale);
        left = c.left;
    }
    if (top < c.top) {
        source.top += Nearest(double(c.top - top) / scale);
        top = c.top;
    }
    if (right > c.right) {
        source.right -= Nearest(double(right - c.right) / scale);
        right = c.right;
    }
    if (bottom > c.bottom) {
        source.bottom -= Nearest(double(bottom - c.bottom) / scale);
        bottom = c.bottom;
    }
    TRect dest{int(left), int(top), int(right), int(bottom)};
    if (source.Empty() || dest.Empty()) return;
    ReleaseCanvas();
    StretchPixels(state.back_buffer, dest, sprite->surface, source,
                  sprite->transparent ? &sprite->key : nullptr);
}

// --- shapes and text -----------------------------------------------------------------------

void FillView(int32_t color) {
    // The clip is already in buffer coordinates, so the view's offset must not be applied to it.
    if (TCanvas* canvas = Canvas()) canvas->FillRect(state.clip, color);
}

void FillRect(const TRect& rect, int32_t color) {
    if (TCanvas* canvas = Canvas())
        canvas->FillRect(ToBuffer(rect.left, rect.top, rect.right, rect.bottom), color);
}

void DrawLine(int x1, int y1, int x2, int y2) {
    if (TCanvas* canvas = Canvas())
        canvas->Line(ToBufferX(x1), ToBufferY(y1), ToBufferX(x2), ToBufferY(y2), DrawingState.pen);
}

void DrawRectangle(int x1, int y1, int x2, int y2) {
    if (TCanvas* canvas = Canvas())
        canvas->Rectangle(ToBuffer(x1, y1, x2, y2), DrawingState.brush, DrawingState.pen);
}

void DrawRoundRect(int x1, int y1, int x2, int y2, int corner_width, int corner_height) {
    if (TCanvas* canvas = Canvas())
        canvas->RoundRect(ToBuffer(x1, y1, x2, y2), corner_width, corner_height, DrawingState.brush,
                          DrawingState.pen);
}

void DrawButton(int x1, int y1, int x2, int y2, bool pressed) {
    TCanvas* canvas = Canvas();
    if (!canvas) return;
    // The corners may come in any order, but the bevel counts on left and top being the smaller
    // ones.
    TRect box = NormalizedBox(ToBuffer(x1, y1, x2, y2));
    // A copy, so the forced width of 1 does not alter the pen that later shapes use.
    TPen pen = DrawingState.pen;
    pen.width = 1;
    canvas->Rectangle(box, DrawingState.brush, pen);
    if (!box.Empty()) DrawBevel(*canvas, box, pressed);
}

void DrawEllipse(int x1, int y1, int x2, int y2) {
    if (TCanvas* canvas = Canvas())
        canvas->Ellipse(ToBuffer(x1, y1, x2, y2), DrawingState.brush, DrawingState.pen);
}

void DrawPolygon(const std::vector<TPoint>& points) {
    TCanvas* canvas = Canvas();
    if (!canvas) return;
    std::vector<TPoint> moved;
    moved.reserve(points.size());
    for (const TPoint& p : points) moved.push_back(TPoint{ToBufferX(p.x), ToBufferY(p.y)});
    canvas->Polygon(moved, DrawingState.brush, DrawingState.pen);
}

void DrawBitmap(int x, int y, const TBitmap& bitmap) {
    if (TCanvas* canvas = Canvas()) canvas->DrawBitmap(ToBufferX(x), ToBufferY(y), bitmap);
}

void DrawText(double x, double y, const std::string& text) {
    TCanvas* canvas = Canvas();
    if (!canvas) return;
    const RDrawingState& d = DrawingState;
    double shift = 0;
    if (d.align == kAlignCenter) shift = -canvas->TextWidth(text, d.font) / 2.0;
    if (d.align == kAlignRight) shift = -canvas->TextWidth(text, d.font);
    double angle = std::isfinite(d.angle) ? d.angle : 0;
    // Moves the start back along the slanted baseline. Centred text 100 wide has shift -50: at
    // angle 0 it starts 50 to the left, and at a quarter turn 50 lower, since y grows downwards
    // and the text runs up.
    double sx = x + std::cos(angle) * shift, sy = y - std::sin(angle) * shift;
    canvas->Text(Nearest(sx - state.offset_x), Nearest(sy - state.offset_y), text, d.font,
                 AngleTenths(angle));
}

int TextWidth(const std::string& text) {
    TCanvas* canvas = Canvas();
    return canvas ? canvas->TextWidth(text, DrawingState.font) : 1;
}

int TextHeight(const std::string& text) {
    TCanvas* canvas = Canvas();
    return canvas ? canvas->TextHeight(text, DrawingState.font) : 1;
}

// --- inspection ----------------------------------------------------------------------------

const TBitmap& BackBuffer() {
    return state.back_buffer;
}

int32_t BackBufferColor(int x, int y) {
    const TBitmap& b = state.back_buffer;
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return -1;
    return PixelToColor(b.At(x, y) & 0x00FFFFFFu);
}

TRect DisplayRect() {
    return state.display;
}

bool DisplayLost() {
    return state.lost;
}

void KeepPresentedFrames(bool keep) {
    state.keep_presented = keep;
    // Turning it off also frees the copy, after which PresentedFrame falls back to the back
    // buffer.
    if (!keep) {
        state.presented = TBitmap();
        state.has_presented = false;
    }
}

const TBitmap& PresentedFrame() {
    return state.has_presented ? state.presented : state.back_buffer;
}

bool SaveScreenshot(const std::string& path, std::string* error) {
    return WritePngFile(PresentedFrame(), path, error);
}

void ResetDisplay() {
    // Must come before the state is replaced, because the open flag tells it that there is a
    // window to destroy. The new state also switches off the keeping of frames, which closing
    // alone leaves on.
    CloseDisplay();
    state = TDisplayState();
    ResetDrawingState();
}
