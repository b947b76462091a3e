/*
 * Turns drawing calls of game code into calls on the display. The setters write single fields of
 * the shared DrawingState; the figure handlers pass on coordinates alone and name no brush, pen or
 * font, so a script must call its setters before the figure they are meant for. Image handlers
 * need to know who is calling, to resolve an object argument or to pass the instance on. As in the
 * other function units, a table binds script names to handlers and is registered as a whole.
 */
#include "functions/FunctionGraphicUnit.h"

#include <cstdint>
#include <string>
#include <vector>

#include "functions/FunctionMathUnit.h"
#include "platform/Window.h"
#include "presentation/Display.h"
#include "presentation/RoomDraw.h"
#include "script/FunctionUnit.h"
#include "world/CollisionUnit.h"
#include "world/InstanceClass.h"
#include "world/OperationUnit.h"
#include "world/RunState.h"

namespace {

constexpr int kRoundCorner = 10; // the corner ellipse of draw_roundrect, in pixels

double Num(const RValue* a, int i) {
    return ArgReal(a[i]);
}
int Int(const RValue* a, int i) {
    return ArgInt(a[i]);
}

// --- the frame and the window ----------------------------------------------------------------

void FnRedraw(CInstance*, CInstance*, RValue&, const RValue*, int) {
    DrawFrame();
}

// The display switches when it can; fullscreenmode holds the mode reached.
void FnFullscreen(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    // The argument is rounded first, then tested for 1 or more, so 0 and negative numbers both ask
    // for the window. show_cursor below differs: there -1 counts as true.
    RequestFullScreen(Int(a, 0) >= 1);
}

void FnShowCursor(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    SetCursor(Int(a, 0) != 0 ? TCursorKind::Normal : TCursorKind::None);
}

// red + green * 256 + blue * 65536 in 64-bit integers, unclamped: a channel above 255 spills
// into the next one. The sum wraps around as a 64-bit integer would.
void FnMakeColor(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    // Unsigned integers are used because their products and sums wrap by definition, while an
    // overflow of signed ones would be undefined.
    uint64_t red = uint64_t(RoundToInt64(Num(a, 0)));
    uint64_t green = uint64_t(RoundToInt64(Num(a, 1)));
    uint64_t blue = uint64_t(RoundToInt64(Num(a, 2)));
    // For 255, 128, 0 this gives 255 + 32768 = 33023. A red of 256 gives 256, the same as a green
    // of 1. The way back through int64_t keeps negative sums negative: a red of -1 alone gives -1.
    SetReal(r, double(int64_t(red + green * 256 + blue * 65536)));
}

// --- the drawing state -----------------------------------------------------------------------

void FnSetBrushColor(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawingState.brush.color = Int(a, 0);
}

void FnSetBrushStyle(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    int style = Int(a, 0);
    // The test takes the style constants as one unbroken run and includes both ends; a constant
    // added outside that run would be refused.
    if (style >= bsHollow && style <= bsVertical) DrawingState.brush.style = style;
}

void FnSetPenColor(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawingState.pen.color = Int(a, 0);
}

void FnSetPenSize(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawingState.pen.width = Int(a, 0);
}

void FnSetFontColor(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawingState.font.color = Int(a, 0);
}

void FnSetFontSize(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawingState.font.size = Int(a, 0);
}

// Radians, counter-clockwise, unrounded.
void FnSetFontAngle(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    // The one numeric setter that keeps the fraction: whole radians would allow turns only in
    // steps of about 57 degrees.
    DrawingState.angle = Num(a, 0);
}

// 0 normal, 1 bold, 2 italic, 3 bold italic: the style becomes exactly that.
void FnSetFontStyle(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    int style = Int(a, 0);
    // The range is tested before the bits are taken apart, since 4 would otherwise pass as normal
    // and -1 as bold italic.
    if (style < 0 || style > 3) return;
    TFontDesc& font = DrawingState.font;
    // Bit 0 is bold and bit 1 is italic, so 3 sets both.
    font.bold = (style & 1) != 0;
    font.italic = (style & 2) != 0;
    // No style number stands for these two, so they are cleared rather than left over from an
    // earlier font.
    font.underline = false;
    font.strikeout = false;
}

// Stored as given; the text primitive takes any value but centre and right as left.
void FnSetFontAlign(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawingState.align = Int(a, 0);
}

void FnSetFontName(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawingState.font.name = ArgString(a[0]);
}

// --- images ----------------------------------------------------------------------------------

// Object i is drawn with sprite i; sprite 0, the room background, belongs to no object.
void FnDrawSubimage(CInstance* self, CInstance* other, RValue&, const RValue* a, int) {
    // Here -1 and -2 become the object numbers of self and other. A result below 1 draws nothing,
    // which keeps sprite 0 out of reach.
    int object = ResolveObjectSpec(self, other, Int(a, 2));
    if (object < 1) return;
    // The image takes the caller's scale; code that runs without an instance draws at full size.
    double scale = self ? self->image_scale : 1.0;
    DrawSpriteScaled(Int(a, 0), Int(a, 1), object, scale, Int(a, 3));
}

void FnDrawImage(CInstance* self, CInstance* other, RValue&, const RValue* a, int) {
    // Without a calling instance nothing is drawn, unlike draw_subimage, which can do without one.
    // The position is passed on as reals, not rounded here.
    if (self) DrawObjectImage(self, other, Int(a, 2), Num(a, 0), Num(a, 1));
}

void FnDrawTiledImage(CInstance* self, CInstance* other, RValue&, const RValue* a, int) {
    if (self) DrawObjectImageTiled(self, other, Int(a, 2), Num(a, 0), Num(a, 1));
}

// --- figures and text ------------------------------------------------------------------------

void FnDrawLine(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawLine(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3));
}

// A string is drawn as it is, a number as string() writes it.
void FnDrawText(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    // The argument may be of either type, so it is looked at directly: 7 is drawn as "7" and 2.5
    // as "2.50".
    const RValue& text = a[2];
    DrawText(Int(a, 0), Int(a, 1), text.IsString() ? text.str : RealToText(text.real));
}

void FnDrawCircle(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    double x = Num(a, 0), y = Num(a, 1), radius = Num(a, 2);
    // The edges are rounded, not the centre and radius. With x = 10.4 and a radius of 5.3 they are
    // 5.1 and 15.7, so 5 and 16; rounding first would give 5 and 15.
    DrawEllipse(RoundToInt(x - radius), RoundToInt(y - radius), RoundToInt(x + radius),
                RoundToInt(y + radius));
}

void FnDrawEllipse(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawEllipse(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3));
}

void FnDrawRectangle(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawRectangle(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3));
}

void FnDrawRoundrect(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    // Both corner sizes are the same, so the corners are parts of a circle.
    DrawRoundRect(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3), kRoundCorner, kRoundCorner);
}

void FnDrawTriangle(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DrawPolygon(
        {TPoint{Int(a, 0), Int(a, 1)}, TPoint{Int(a, 2), Int(a, 3)}, TPoint{Int(a, 4), Int(a, 5)}});
}

void FnDrawButton(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    // The last argument counts as true from 1 upwards; 0 and negative numbers are false.
    DrawButton(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3), Int(a, 4) > 0);
}

void FnStringWidth(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, TextWidth(ArgString(a[0])));
}

void FnStringHeight(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, TextHeight(ArgString(a[0])));
}

// The count in an entry must cover the highest index its handler reads: draw_triangle takes three
// points as six numbers, a[0] to a[5].
constexpr RFunctionDef kGraphicFunctions[] = {
    {"redraw", FnRedraw, 0},
    {"fullscreen", FnFullscreen, 1},
    {"show_cursor", FnShowCursor, 1},
    {"make_color", FnMakeColor, 3},
    {"set_brush_color", FnSetBrushColor, 1},
    {"set_brush_style", FnSetBrushStyle, 1},
    {"set_pen_color", FnSetPenColor, 1},
    {"set_pen_size", FnSetPenSize, 1},
    {"set_font_color", FnSetFontColor, 1},
    {"set_font_size", FnSetFontSize, 1},
    {"set_font_angle", FnSetFontAngle, 1},
    {"set_font_style", FnSetFontStyle, 1},
    {"set_font_align", FnSetFontAlign, 1},
    {"set_font_name", FnSetFontName, 1},
    {"draw_subimage", FnDrawSubimage, 4},
    {"draw_image", FnDrawImage, 3},
    {"draw_tiled_image", FnDrawTiledImage, 3},
    {"draw_line", FnDrawLine, 4},
    {"draw_text", FnDrawText, 3},
    {"draw_circle", FnDrawCircle, 3},
    {"draw_ellipse", FnDrawEllipse, 4},
    {"draw_rectangle", FnDrawRectangle, 4},
    {"draw_roundrect", FnDrawRoundrect, 4},
    {"draw_triangle", FnDrawTriangle, 6},
    {"draw_button", FnDrawButton, 5},
    {"string_width", FnStringWidth, 1},
    {"string_height", FnStringHeight, 1},
};

} // namespace

void RegisterGraphicFunctions() {
    RegisterFunctions(kGraphicFunctions);
}
