// Canvas: shapes and text drawn straight into a bitmap's pixels.
//
// Figures follow the box rule of the classic desktop canvas: a figure with the box (x1, y1,
// x2, y2) covers the columns x1..x2-1 and the rows y1..y2-1, outline included (the box's
// corners may come in either order). Lines leave out their end point. Shapes are drawn without
// antialiasing; hatch brushes are 8 x 8 patterns aligned to the bitmap's origin and leave the
// gaps between their lines untouched. Text is the 8-bit game text (Windows-1252), drawn with a
// transparent background, the top-left of its first character cell at the given point.
//
// The canvas keeps the bitmap's pixel storage: the bitmap must neither move nor be resized
// while the canvas lives. Others may write the pixels between drawing calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Surface.h"

// Brush styles, numbered as games number them.
enum TBrushStyle {
    bsHollow = 0,
    bsSolid = 1,
    bsBDiagonal = 2, // lines rising to the right
    bsFDiagonal = 3, // lines falling to the right
    bsCross = 4,     // horizontal and vertical
    bsDiagCross = 5,
    bsHorizontal = 6,
    bsVertical = 7,
};

struct TBrush {
    int32_t color = 0xFFFFFF; // game colour, red in the low byte
    int style = bsSolid;
};

struct TPen {
    int32_t color = 0;
    int width = 1; // widths below 1 draw 1 pixel wide
};

struct TPoint {
    int x = 0;
    int y = 0;
};

class TCanvas {
public:
    explicit TCanvas(TBitmap& target);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // False when the drawing library refused the bitmap; every call then does nothing.
    bool Valid() const;

    // Limits all drawing to the rectangle (and the bitmap).
    void SetClip(const TRect& rect);
    // Before others write the pixels: finishes the drawing library's work. Its next drawing
    // call takes the pixels as they are then.
    void Release();

    void FillRect(const TRect& rect, int32_t color);
    void Rectangle(const TRect& box, const TBrush& brush, const TPen& pen);
    // Corners rounded by an ellipse of corner_width x corner_height pixels.
    void RoundRect(const TRect& box, int corner_width, int corner_height, const TBrush& brush,
                   const TPen& pen);
    void Ellipse(const TRect& box, const TBrush& brush, const TPen& pen);
    // A closed polygon, filled by the alternate (even-odd) rule and outlined.
    void Polygon(const std::vector<TPoint>& points, const TBrush& brush, const TPen& pen);
    void Line(int x1, int y1, int x2, int y2, const TPen& pen);
    void DrawBitmap(int x, int y, const TBitmap& bitmap);

    // Text turned by angle_tenths tenths of a degree counter-clockwise about (x, y).
    void Text(int x, int y, const std::string& text, const TFontDesc& font, int angle_tenths);
    int TextWidth(const std::string& text, const TFontDesc& font);
    int TextHeight(const std::string& text, const TFontDesc& font);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Font size in points -> character height in pixels at 96 pixels an inch.
int FontPixelSize(int points);
