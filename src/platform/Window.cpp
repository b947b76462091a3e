/*
 * Runs one SDL window whose picture is held as a model in our own memory. Drawing calls change the
 * model in module.screen, then Render uploads it as a texture and presents it; without a renderer,
 * as in headless runs, the model alone is the screen. A refused upload or a device reset marks the
 * screen lost, and frames are then turned away until RestoreScreen. PumpEvents takes SDL events in
 * queue order and turns them into calls on the receiver given to CreateGameWindow. That call comes
 * first, then a layout, which empties the model, then drawing.
 */
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Dialogs.h"
#include "platform/KeyCodes.h"
#include "platform/TextCodec.h"

// Owns its SDL objects, which DestroyGameWindow frees. The textures belong to the renderer, so
// they must go before it, and the renderer before the window.
struct TGameWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr; // none when headless
    SDL_Texture* frame_texture = nullptr;
    SDL_Texture* screen_texture = nullptr;
    // Size of the texture as last created, 0 x 0 when there is none; EnsureTexture compares
    // against it to decide whether the texture can be used again.
    int frame_texture_w = 0, frame_texture_h = 0;
    int screen_texture_w = 0, screen_texture_h = 0;
    SDL_Cursor* wait_cursor = nullptr;
    // Borrowed from the caller of CreateGameWindow and not deleted here, so the receiver must
    // outlive the window.
    TWindowEvents* events = nullptr;
    std::string caption;
    // Tells "no caption set yet" from "caption set to an empty text", so that a first empty
    // caption still reaches SDL.
    bool caption_set = false;
};

namespace {

// What the client area shows: a frame stretched into its rectangle on black, or, once a part
// of the screen was drawn on its own, every pixel (materialized).
struct ScreenModel {
    int width = 128;
    int height = 128;
    TBitmap frame;
    // In screen pixels; it may reach outside the screen, and the part outside is cut when drawn.
    TRect frame_dest;
    bool has_frame = false;
    // While true, pixels is the picture and frame is ignored; while false, pixels is empty and the
    // picture follows from frame and frame_dest.
    bool materialized = false;
    TBitmap pixels;
};

// The state shared by the functions below. DestroyGameWindow puts it back to these defaults except
// for headless, so a scripted mouse position or a reached mode does not outlive the window.
struct WindowModule {
    bool headless = false;
    bool video_started = false;
    TGameWindow* game = nullptr;
    ScreenModel screen;
    bool lost = false;
    // Set with lost when the whole device was reset: the renderer itself must then be made anew,
    // not just its textures.
    bool device_reset = false;
    int mode_width = 0;
    int mode_height = 0;
    bool mode_emulated = false;
    bool scripted_mouse = false;
    int mouse_x = 0;
    int mouse_y = 0;
};
WindowModule module;

// --- the screen model ----------------------------------------------------------------------

TBitmap Materialized(const ScreenModel& s) {
    // Starts from black, so whatever the frame does not cover stays black.
    TBitmap pixels(s.width, s.height, 0);
    if (s.has_frame) StretchPixels(pixels, s.frame_dest, s.frame, BitmapRect(s.frame));
    return pixels;
}

// Must run before a part of the screen is changed, because a frame and its rectangle cannot
// describe a partial change. A second call returns at once and so keeps the changes made since the
// first.
void Materialize(ScreenModel& s) {
    if (s.materialized) return;
    s.pixels = Materialized(s);
    s.materialized = true;
}

// Replaces the whole model, so the old picture is dropped and the new screen is black until
// something is drawn. Sizes below 1 become 1, which keeps the bitmap and the logical size from
// being empty.
void ResizeScreen(int width, int height) {
    module.screen = ScreenModel();
    module.screen.width = std::max(1, width);
    module.screen.height = std::max(1, height);
}

// --- presentation on a real screen ---------------------------------------------------------

bool EnsureTexture(SDL_Renderer* r, SDL_Texture*& texture, int& tw, int& th, int w, int h) {
    // Takes the texture and its size by reference, so the window's own fields are updated. A
    // texture of the right size is kept, which spares a new one per frame; after a failed creation
    // the size is 0 x 0 and the next call tries again.
    if (texture && tw == w && th == h) return true;
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    tw = texture ? w : 0;
    th = texture ? h : 0;
    return texture != nullptr;
}

bool Upload(SDL_Texture*& texture, int& tw, int& th, const TBitmap& bitmap) {
    TGameWindow& g = *module.game;
    if (!EnsureTexture(g.renderer, texture, tw, th, bitmap.width, bitmap.height)) return false;
    // The rows are packed without gaps at 4 bytes a pixel, so a 640 pixel wide bitmap has a pitch
    // of 2560 bytes. The texture format RGB888 has the same 0x00RRGGBB layout as the bitmap.
    return SDL_UpdateTexture(texture, nullptr, bitmap.pixels.data(), bitmap.width * 4) == 0;
}

// Clears pointers and sizes together; a size left behind would no longer describe the texture
// field beside it.
void DestroyTextures(TGameWindow& g) {
    if (g.frame_texture) SDL_DestroyTexture(g.frame_texture);
    if (g.screen_texture) SDL_DestroyTexture(g.screen_texture);
    g.frame_texture = g.screen_texture = nullptr;
    g.frame_texture_w = g.frame_texture_h = g.screen_texture_w = g.screen_texture_h = 0;
}

bool CreateRenderer(TGameWindow& g) {
    g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED);
    // Without an accelerated renderer the software one still shows the same model, only slower.
    if (!g.renderer) g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
    return g.renderer != nullptr;
}

// Puts the screen model on the window; false when the device refused.
bool Render() {
    TGameWindow* g = module.game;
    // No window or no renderer counts as success: the model is already changed, and ReadScreen can
    // read it.
    if (!g || !g->renderer) return true;
    const ScreenModel& s = module.screen;
    // Drawing is in model pixels and SDL scales them to the window. An emulated 640 x 480 mode
    // thus fills what it can of the desktop, with its proportions kept; MousePosition undoes the
    // same scaling.
    SDL_RenderSetLogicalSize(g->renderer, s.width, s.height);
    SDL_SetRenderDrawColor(g->renderer, 0, 0, 0, 255);
    SDL_RenderClear(g->renderer);
    if (s.materialized) {
        if (!Upload(g->screen_texture, g->screen_texture_w, g->screen_texture_h, s.pixels))
            return false;
        SDL_RenderCopy(g->renderer, g->screen_texture, nullptr, nullptr);
    } else if (s.has_frame) {
        // The frame is uploaded at its own size and stretched by the renderer, so a full frame
        // needs no stretched copy in our memory.
        if (!Upload(g->frame_texture, g->frame_texture_w, g->frame_texture_h, s.frame))
            return false;
        SDL_Rect d{s.frame_dest.left, s.frame_dest.top, s.frame_dest.Width(),
                   s.frame_dest.Height()};
        SDL_RenderCopy(g->renderer, g->frame_texture, nullptr, &d);
    }
    SDL_RenderPresent(g->renderer);
    return true;
}

// Ends each drawing call. A failure here sets lost, so later frames are refused until
// RestoreScreen has run; the model keeps the change that could not be shown.
TScreenResult RenderResult() {
    if (Render()) return TScreenResult::Ok;
    module.lost = true;
    return TScreenResult::Lost;
}

// --- layout --------------------------------------------------------------------------------

bool FindMode(SDL_Window* window, int width, int height, int depth, SDL_DisplayMode& found) {
    // Fills found only when a mode of the exact size exists, so the caller must test the result
    // before using it. Asked for 800 x 600 at depth 16, with a 24-bit mode listed before a 16-bit
    // one, it takes the first, replaces it by the second and stops; with no 16-bit mode the first
    // one stays.
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) display = 0;
    bool any = false;
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) != 0 || m.w != width || m.h != height) continue;
        // The first listed mode of the size is the best; one of the asked depth is better.
        bool depth_match = int(SDL_BITSPERPIXEL(m.format)) == depth;
        if (!any || depth_match) found = m;
        any = true;
        if (depth_match) break;
    }
    return any;
}

bool SetExactMode(SDL_Window* window, int width, int height, int depth) {
    SDL_DisplayMode mode;
    if (!FindMode(window, width, height, depth, mode)) return false;
    // The mode is chosen before the switch, because SDL enters exclusive full screen in the
    // display mode the window holds at that moment.
    if (SDL_SetWindowDisplayMode(window, &mode) != 0) return false;
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

void DesktopSize(SDL_Window* window, int& width, int& height) {
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode desktop;
    // A window whose display is unknown is taken to be on display 0; if the desktop mode cannot be
    // read either, the window's own size is used.
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0) {
        width = desktop.w;
        height = desktop.h;
    } else {
        SDL_GetWindowSize(window, &width, &height);
    }
}

// Tries the asked mode, then 800 x 600, then scaling. Asked for 640 x 480 on a display that lacks
// it, the result is 800 x 600, not emulated, if that can be set; otherwise it is 640 x 480 with
// mode_emulated true. Callers should therefore read ModeWidth and ModeHeight and not assume the
// size they asked for.
bool ApplyExclusive(SDL_Window* window, const TWindowLayout& layout) {
    int w = layout.mode_width, h = layout.mode_height;
    module.mode_emulated = false;
    if (!SetExactMode(window, w, h, layout.depth)) {
        w = 800;
        h = 600;
        if (!SetExactMode(window, w, h, layout.depth)) {
            // No such mode on this display: the asked mode is shown scaled over the desktop.
            if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
            w = layout.mode_width;
            h = layout.mode_height;
            module.mode_emulated = true;
        }
    }
    module.mode_width = w;
    module.mode_height = h;
    SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    // The model takes the size reached, which in the emulated case is the asked size and not that
    // of the desktop.
    ResizeScreen(w, h);
    return true;
}

bool ApplyFullScreen(SDL_Window* window) {
    // An earlier exclusive layout may have left the window always on top.
    SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    int w = 0, h = 0;
    DesktopSize(window, w, h);
    ResizeScreen(w, h);
    return true;
}

bool ApplyWindowed(SDL_Window* window, int width, int height) {
    // Full screen is left first, so that the border, size and position set below act on an
    // ordinary window.
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, std::max(1, width), std::max(1, height));
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    ResizeScreen(width, height);
    return true;
}

// SDL falls back to a driver without a screen ("offscreen") when no display server answers. A
// game would then run unseen with no way to quit, so such a driver counts as no video unless
// the user asked for it by name.
bool ScreenlessDriver() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current) return true;
    std::string name = current;
    if (name != "offscreen" && name != "dummy") return false;
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // A screenless driver passes only when the variable holds exactly its name: "dummy" with
    // SDL_VIDEODRIVER=dummy is accepted, while "offscreen" with the variable unset is refused.
    return !requested || name != requested;
}

// --- events --------------------------------------------------------------------------------

int MouseButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        // 0 stands for any other button, such as the side buttons, and makes Dispatch drop the
        // event.
        return 0;
    }
}

// The keys whose characters the platform types as control characters.
int ControlCharacter(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

// SDL sends no text event for Enter, Tab, Backspace and Escape, so their characters are made here,
// after the key-down. Key repeats arrive as further key-downs and are passed on alike, so a held
// Backspace keeps typing 8.
void KeyEvent(TWindowEvents& events, const SDL_KeyboardEvent& key, bool down) {
    int code = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
    int side = SideKeyFromSdl(key.keysym.sym);
    if (!down) {
        if (code) events.KeyUp(code, side);
        return;
    }
    if (code) events.KeyDown(code, side);
    if (int c = ControlCharacter(key.keysym.sym)) events.KeyPress((unsigned char)c);
}

void WindowEvent(TWindowEvents& events, const SDL_WindowEvent& w) {
    // Both cases only tell the receiver; closing or redrawing is left to it. Other window events
    // are ignored.
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
        events.CloseQuery();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        events.Paint();
        break;
    default:
        break;
    }
}

void Dispatch(const SDL_Event& e) {
    // Handled before the receiver is looked up, so a loss is recorded even with no receiver. Once
    // set, device_reset stays set when a mere target reset follows, since the renderer must still
    // be rebuilt.
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        module.lost = true;
        module.device_reset = module.device_reset || e.type == SDL_RENDER_DEVICE_RESET;
        return;
    }
    if (!module.game || !module.game->events) return;
    TWindowEvents& events = *module.game->events;
    switch (e.type) {
    case SDL_KEYDOWN:
        KeyEvent(events, e.key, true);
        break;
    case SDL_KEYUP:
        KeyEvent(events, e.key, false);
        break;
    case SDL_TEXTINPUT:
        // One text event can hold several characters, and each becomes one KeyPress. The cast
        // keeps bytes from 128 up positive, so 0xE9 arrives as 233.
        for (char c : Utf8ToCp1252(e.text.text)) events.KeyPress((unsigned char)c);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (int b = MouseButton(e.button.button)) events.MouseDown(b);
        break;
    case SDL_MOUSEBUTTONUP:
        if (int b = MouseButton(e.button.button)) events.MouseUp(b);
        break;
    case SDL_WINDOWEVENT:
        WindowEvent(events, e.window);
        break;
    default:
        break;
    }
}

} // namespace

void UseHeadlessVideo(bool on) {
    module.headless = on;
}
bool HeadlessVideo() {
    return module.headless;
}

bool CreateGameWindow(TWindowEvents* events) {
    // Ends an earlier window first, which also resets the module's state and balances the earlier
    // start of the video driver.
    DestroyGameWindow();
    // Ctrl+C in a terminal ends the runner as any program; the window's close box is ours.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The driver hint must be in place before SDL_InitSubSystem, which picks the driver.
    if (module.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (!module.headless && ScreenlessDriver()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    module.video_started = true;
    auto* g = new TGameWindow();
    g->window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 128, 128,
                                 SDL_WINDOW_HIDDEN);
    // A headless window needs no renderer, so only a missing window fails there. On failure
    // everything begun here is undone, and the video driver is shut down again.
    if (!g->window || (!module.headless && !CreateRenderer(*g))) {
        if (g->window) SDL_DestroyWindow(g->window);
        delete g;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        module.video_started = false;
        return false;
    }
    g->events = events;
    module.game = g;
    module.lost = false;
    module.device_reset = false;
    ResizeScreen(128, 128);
    SetDialogParentWindow(g->window);
    return true;
}

void DestroyGameWindow() {
    if (TGameWindow* g = module.game) {
        SetDialogParentWindow(nullptr);
        DestroyTextures(*g);
        if (g->renderer) SDL_DestroyRenderer(g->renderer);
        if (g->wait_cursor) {
            // The default cursor is put in place before the wait cursor is freed, so the cursor in
            // use is not the one being destroyed.
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(g->wait_cursor);
        }
        SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(g->window);
        delete g;
        module.game = nullptr;
    }
    if (module.video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The headless choice is made before the window exists and must survive the reset;
    // CreateGameWindow itself passes through here before reading it.
    bool headless = module.headless;
    module = WindowModule();
    module.headless = headless;
}

TGameWindow* GameWindow() {
    return module.game;
}

bool IsActiveWindow(const TGameWindow* window) {
    // The pointer is compared before it is used, so one kept from an earlier window is answered
    // false without being read.
    if (!window || window != module.game) return false;
    if (module.headless) return true;
    return (SDL_GetWindowFlags(window->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool ApplyWindowLayout(const TWindowLayout& layout) {
    if (!module.game) return false;
    SDL_Window* window = module.game->window;
    // Exclusive is tested first and wins when fullscreen is set as well. Each layout that succeeds
    // clears the screen model, so the picture must be drawn again.
    if (layout.exclusive) return ApplyExclusive(window, layout);
    if (layout.fullscreen) return ApplyFullScreen(window);
    return ApplyWindowed(window, layout.client_width, layout.client_height);
}

void ShowGameWindow() {
    if (!module.game) return;
    SDL_ShowWindow(module.game->window);
    if (!module.headless) SDL_RaiseWindow(module.game->window);
}

void HideGameWindow() {
    if (module.game) SDL_HideWindow(module.game->window);
}

// The size of the model, in which rectangles and mouse positions are given; in an emulated mode it
// differs from the window's real size.
int ClientWidth() {
    return module.screen.width;
}
int ClientHeight() {
    return module.screen.height;
}
int ModeWidth() {
    return module.mode_width;
}
int ModeHeight() {
    return module.mode_height;
}
bool ModeEmulated() {
    return module.mode_emulated;
}

// The model is cleared even while the screen is lost; only the presenting is skipped then.
void ClearScreen() {
    ScreenModel& s = module.screen;
    s.has_frame = false;
    s.materialized = false;
    s.pixels = TBitmap();
    if (!module.lost) RenderResult();
}

TScreenResult ShowFrame(const TBitmap& frame, const TRect& dest) {
    // A refused frame leaves the model as it was, so ReadScreen still gives the earlier picture.
    if (module.lost) return TScreenResult::Lost;
    ScreenModel& s = module.screen;
    s.frame.width = frame.width;
    s.frame.height = frame.height;
    // Copies the pixels, so the caller may change its frame afterwards; assign can reuse the
    // storage of the frame before.
    s.frame.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    s.frame_dest = dest;
    s.has_frame = true;
    // A full frame replaces all partial changes, so the flat picture is dropped and Render goes
    // back to the frame.
    s.materialized = false;
    s.pixels = TBitmap();
    return RenderResult();
}

TScreenResult BlitToScreen(const TBitmap& frame, const TRect& source, const TRect& dest) {
    if (module.lost) return TScreenResult::Lost;
    ScreenModel& s = module.screen;
    Materialize(s);
    // The source is cut to the frame before stretching, so what remains of it fills the whole of
    // dest.
    StretchPixels(s.pixels, dest, frame, Intersect(source, BitmapRect(frame)));
    return RenderResult();
}

TScreenResult MoveOnScreen(const TRect& source, int dx, int dy) {
    if (module.lost) return TScreenResult::Lost;
    ScreenModel& s = module.screen;
    Materialize(s);
    MovePixels(s.pixels, source, dx, dy);
    return RenderResult();
}

TBitmap ReadScreen() {
    const ScreenModel& s = module.screen;
    // Builds the picture when there is no flat one but does not store it, so reading leaves the
    // model unchanged.
    return s.materialized ? s.pixels : Materialized(s);
}

bool ScreenLost() {
    return module.lost;
}

// The textures are dropped after either kind of loss and made again by the next upload; the
// renderer is replaced only after a device reset. The model is untouched and nothing is drawn
// here, so the window changes at the next drawing call.
bool RestoreScreen() {
    TGameWindow* g = module.game;
    if (g && g->renderer) {
        DestroyTextures(*g);
        if (module.device_reset) {
            SDL_DestroyRenderer(g->renderer);
            g->renderer = nullptr;
            if (!CreateRenderer(*g)) return false;
        }
    }
    module.lost = false;
    module.device_reset = false;
    return true;
}

void SimulateDeviceReset() {
    if (!module.video_started) return;
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
}

void WaitForVerticalBlank() {
    if (module.headless || !module.game) return;
    SDL_DisplayMode mode;
    int rate = 60;
    if (SDL_GetWindowDisplayMode(module.game->window, &mode) == 0 && mode.refresh_rate > 0)
        rate = mode.refresh_rate;
    // The refreshes are taken to begin at whole multiples of the refresh period.
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    // With a counter of 1,000,000 per second and 60 Hz the period is 16,666. At 50,000 the next
    // multiple is 66,664, which is 16,664 away: the delay takes 16 ms and the loop waits out the
    // remaining 664. The delay is rounded down so that it does not ask for more than the time
    // left.
    const Uint64 period = frequency / Uint64(rate);
    const Uint64 now = SDL_GetPerformanceCounter();
    const Uint64 next = (now / period + 1) * period;
    SDL_Delay(Uint32((next - now) * 1000 / frequency));
    while (SDL_GetPerformanceCounter() < next) {
    }
}

void SetWindowCaption(const std::string& text) {
    TGameWindow* g = module.game;
    // An unchanged caption is not sent again, so callers may set it as often as they like.
    if (!g || (g->caption_set && g->caption == text)) return;
    g->caption = text;
    g->caption_set = true;
    SDL_SetWindowTitle(g->window, Cp1252ToUtf8(text).c_str());
}

void SetWindowCursor(TCursorKind cursor) {
    TGameWindow* g = module.game;
    if (!g) return;
    if (cursor == TCursorKind::None) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    if (cursor == TCursorKind::Wait) {
        // Made at first use and kept until the window is destroyed; if it cannot be made, the
        // cursor shown stays as it is.
        if (!g->wait_cursor) g->wait_cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (g->wait_cursor) SDL_SetCursor(g->wait_cursor);
        return;
    }
    SDL_SetCursor(SDL_GetDefaultCursor());
}

void MousePosition(int& x, int& y) {
    TGameWindow* g = module.game;
    if (module.headless || module.scripted_mouse || !g) {
        x = module.mouse_x;
        y = module.mouse_y;
        return;
    }
    int gx = 0, gy = 0, wx = 0, wy = 0;
    // The global position less the window's own still holds when the mouse is outside the window,
    // where coordinates become negative or exceed the client area.
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(g->window, &wx, &wy);
    float lx = float(gx - wx), ly = float(gy - wy);
    if (g->renderer) SDL_RenderWindowToLogical(g->renderer, gx - wx, gy - wy, &lx, &ly);
    // Rounds down and not toward zero: at half scale, 1 pixel left of the window is -0.5 and gives
    // -1, where a plain cast would give 0, inside the window.
    x = int(std::floor(lx));
    y = int(std::floor(ly));
}

void SetScriptedMousePosition(int x, int y) {
    // Stays in force until the window is destroyed. CreateGameWindow resets it too, so a position
    // must be set after the window is created.
    module.scripted_mouse = true;
    module.mouse_x = x;
    module.mouse_y = y;
}

void PumpEvents() {
    // Polling needs the video driver to be running; without it the call does nothing.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Dispatch(e);
}

namespace {

Uint32 WindowId() {
    return module.game ? SDL_GetWindowID(module.game->window) : 0;
}

void Post(SDL_Event& e) {
    if (module.video_started) SDL_PushEvent(&e);
}

} // namespace

// The event goes straight into the queue, so SDL adds no text event to it. Posting "A" gives a
// KeyDown but no KeyPress, for which PostTextInput is needed, while "Return" also gives KeyPress
// 13 through KeyEvent.
void PostKeyEvent(const std::string& key_name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_GetKeyFromName(key_name.c_str());
    e.key.keysym.scancode = SDL_GetScancodeFromName(key_name.c_str());
    Post(e);
}

void PostTextInput(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    // The event's text field has a fixed size; longer text is cut, and one byte is left free so
    // that the zeroed event ends the string.
    size_t n = std::min(utf8.size(), sizeof(e.text.text) - 1);
    std::copy_n(utf8.begin(), n, e.text.text);
    Post(e);
}

void PostMouseButton(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.button = Uint8(button == 1   ? SDL_BUTTON_LEFT
                            : button == 2 ? SDL_BUTTON_RIGHT
                                          : SDL_BUTTON_MIDDLE);
    Post(e);
}

// Arrives at the receiver as CloseQuery at the next PumpEvents, like a click on the close box.
void PostCloseRequest() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Post(e);
}
