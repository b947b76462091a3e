/*
 * Draws figures, lines, pictures and text into a caller's TBitmap, partly through Cairo and Pango
 * and partly by writing pixels directly. Impl wraps the bitmap's own memory in a Cairo surface, so
 * both ways work on the same pixels, and Touch and Direct keep Cairo in step with writes it did
 * not make. The clip is held twice, in Cairo and in Impl, because direct writes must cut
 * themselves to it. After Release other code may write to the bitmap; the next drawing call takes
 * those pixels in. Without a usable context the drawing methods do nothing.
 */
#include "platform/Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/TextCodec.h"

namespace {

// Coordinates beyond this are pulled in: the drawing library works in a fixed-point range of
// about +-8 million.
constexpr double kCoordinateLimit = 4.0e6;
constexpr int kMaxPenWidth = 10000;
// Text beyond this many characters is not drawn or measured (the old platform's own limit for
// one line of text), which keeps a runaway string from stalling the frame.
constexpr size_t kMaxTextLength = 8192;
constexpr int kMaxFontPixels = 2000;
constexpr int kHatchSize = 8;

double Limit(double v) {
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

// Corners may come in any order: {10, 5, 2, 9} becomes {2, 5, 10, 9}.
TRect Normalized(const TRect& box) {
    return TRect{std::min(box.left, box.right), std::min(box.top, box.bottom),
                 std::max(box.left, box.right), std::max(box.top, box.bottom)};
}

// Gives crossed edges when the box is narrower than twice the amount (width 3 pulled in by 2
// leaves -1), so Outline tests the result for emptiness.
TRect Inset(const TRect& r, int by) {
    return TRect{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// A width of 0 or less counts as 1, the width that Line and Polygon draw pixel by pixel.
int PenWidth(const TPen& pen) {
    return std::clamp(pen.width, 1, kMaxPenWidth);
}

// Red and blue change places: 0x000000FF becomes 0x00FF0000. The top byte is clear, so
// HatchPattern can OR its alpha in.
uint32_t PixelOf(int32_t color) {
    return ColorToPixel(color) & 0x00FFFFFFu;
}

void SetColor(cairo_t* cr, int32_t color) {
    uint32_t c = uint32_t(color);
    cairo_set_source_rgb(cr, double(c & 0xFF) / 255.0, double((c >> 8) & 0xFF) / 255.0,
                         double((c >> 16) & 0xFF) / 255.0);
}

// Whether pixel (x, y) of the 8 x 8 hatch pattern of a style is on a line.
bool HatchPixel(int style, int x, int y) {
    switch (style) {
    case bsHorizontal:
        return y == 0;
    case bsVertical:
        return x == 0;
    case bsCross:
        return x == 0 || y == 0;
    case bsFDiagonal:
        return x == y;
    case bsBDiagonal:
        return x + y == kHatchSize - 1;
    case bsDiagCross:
        return x == y || x + y == kHatchSize - 1;
    default:
        return false;
    }
}

// The hatch as a repeating pattern in the brush colour, transparent between its lines.
cairo_pattern_t* HatchPattern(int style, int32_t color) {
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kHatchSize, kHatchSize);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    // Full alpha, so the colour needs no scaling for the premultiplied ARGB32 format; the 0 used
    // between lines is fully transparent.
    uint32_t line = 0xFF000000u | PixelOf(color);
    for (int y = 0; y < kHatchSize; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < kHatchSize; ++x) row[x] = HatchPixel(style, x, y) ? line : 0;
    }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    // The pattern holds its own reference to the tile, so this gives up just the local one. The
    // caller must destroy the returned pattern.
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    return pattern;
}

// Fills the current path with the brush (even-odd); a hollow brush fills nothing.
void FillWithBrush(cairo_t* cr, const TBrush& brush) {
    if (brush.style == bsSolid) {
        SetColor(cr, brush.color);
    } else if (brush.style >= bsBDiagonal && brush.style <= bsVertical) {
        cairo_pattern_t* pattern = HatchPattern(brush.style, brush.color);
        cairo_set_source(cr, pattern);
        // The context keeps a reference as long as the pattern is its source.
        cairo_pattern_destroy(pattern);
    } else {
        // cairo_fill clears the path on the other branches; clearing it here too keeps the figure
        // from leaking into the next one.
        cairo_new_path(cr);
        return;
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}

// Even-odd filling leaves out an area enclosed by two nested figures, which is how Outline gets a
// ring from one fill.
void FillWithColor(cairo_t* cr, int32_t color) {
    SetColor(cr, color);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}

void RectanglePath(cairo_t* cr, const TRect& r) {
    double l = Limit(r.left), t = Limit(r.top);
    // The size is taken from the limited edges, so it stays in range: edges -5000000 and 5000000
    // give left -4000000 and width 8000000.
    cairo_rectangle(cr, l, t, Limit(r.right) - l, Limit(r.bottom) - t);
}

void EllipsePath(cairo_t* cr, const TRect& r) {
    double l = Limit(r.left), t = Limit(r.top), rr = Limit(r.right), b = Limit(r.bottom);
    double rx = (rr - l) / 2, ry = (b - t) / 2;
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, l + rx, t + ry);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path, Cairo would join the current point to the start of the arc with a
    // line, for example from the outer ellipse of an outline to the inner one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    // Points are transformed as they are added, so restoring the matrix leaves the ellipse as
    // built.
    cairo_restore(cr);
}

// A quarter of an ellipse with radii rx, ry about (cx, cy), from angle a in a quarter turn.
void CornerArc(cairo_t* cr, double cx, double cy, double rx, double ry, double a) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a, a + std::numbers::pi / 2);
    cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, const TRect& r, double rx, double ry) {
    double l = Limit(r.left), t = Limit(r.top), rr = Limit(r.right), b = Limit(r.bottom);
    // Radii stop at half the box: a radius of 20 on a box 20 wide becomes 10, and the two arcs
    // meet in the middle.
    rx = std::min(rx, (rr - l) / 2);
    ry = std::min(ry, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
        RectanglePath(cr, r);
        return;
    }
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    // With y growing downwards, -pi/2 points up, so the corners go clockwise from the top right.
    // cairo_arc draws a line from the current point to its start, which supplies the straight
    // sides.
    CornerArc(cr, rr - rx, t + ry, rx, ry, -pi / 2);
    CornerArc(cr, rr - rx, b - ry, rx, ry, 0);
    CornerArc(cr, l + rx, b - ry, rx, ry, pi / 2);
    CornerArc(cr, l + rx, t + ry, rx, ry, pi);
    cairo_close_path(cr);
}

// Cuts the segment to the rectangle (Liang-Barsky); false when nothing is left.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double l, double t, double r,
                 double b) {
    // u0 and u1 bound the part of the segment still inside, as fractions of its length. Negative p
    // means the segment enters across that edge, positive that it leaves. From x 0 to 100 with l =
    // 20, p is -100 and q is -20, so u0 becomes 0.2.
    double dx = x2 - x1, dy = y2 - y1, u0 = 0, u1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - l, r - x1, y1 - t, b - y1};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: either wholly outside it, or not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double u = q[i] / p[i];
        if (p[i] < 0)
            u0 = std::max(u0, u);
        else
            u1 = std::min(u1, u);
        if (u0 > u1) return false;
    }
    // The second point goes first, because both are computed from the original x1 and y1.
    x2 = x1 + u1 * dx;
    y2 = y1 + u1 * dy;
    x1 += u0 * dx;
    y1 += u0 * dy;
    return true;
}

// Floor of a / b for b > 0; wide enough for products of two coordinate differences.
int64_t FloorDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    // C++ division cuts towards zero, so -1 / 2 gives 0; the correction makes it -1 and keeps
    // rounding in one direction on both sides of zero.
    if (a % b != 0 && a < 0) --q;
    return int64_t(q);
}

// A one-pixel line from (x1, y1) towards (x2, y2), the end point left out; only the steps
// that fall inside the clip are visited.
void PixelLine(TBitmap& bitmap, const TRect& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
               uint32_t pixel) {
    int64_t dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) return;
    // Stepping along the longer axis gives one pixel per step and leaves no gaps.
    bool along_x = std::llabs(dx) >= std::llabs(dy);
    int64_t n = along_x ? std::llabs(dx) : std::llabs(dy);
    int64_t major0 = along_x ? x1 : y1, step = (along_x ? dx : dy) > 0 ? 1 : -1;
    int64_t minor0 = along_x ? y1 : x1, minor_delta = along_x ? dy : dx;
    int64_t lo = along_x ? clip.left : clip.top, hi = along_x ? clip.right : clip.bottom;
    // Steps i with major0 + i * step in [lo, hi).
    int64_t first = step > 0 ? lo - major0 : major0 - (hi - 1);
    int64_t last = step > 0 ? hi - 1 - major0 : major0 - lo;
    first = std::max<int64_t>(first, 0);
    // Stopping at n - 1 leaves the end point out: from 0 to 4 the steps are 0 to 3.
    last = std::min<int64_t>(last, n - 1);
    for (int64_t i = first; i <= last; ++i) {
        int64_t major = major0 + i * step;
        // The exact offset i * minor_delta / n rounded to nearest, halves upwards. From (0, 0) to
        // (4, 2) the steps 1, 2, 3 give 8/8, 12/8, 16/8, so y is 1, 1, 2. With extreme coordinates
        // the product can pass 64 bits, hence the wider type.
        int64_t minor = minor0 + FloorDiv(__int128(2) * i * minor_delta + n, __int128(2) * n);
        int64_t x = along_x ? major : minor, y = along_x ? minor : major;
        // The step range was cut along the longer axis alone, and Set does not check bounds.
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
        bitmap.Set(int(x), int(y), pixel);
    }
}

// The bytes that may be drawn: Windows-1252 to UTF-8, NUL bytes as blanks, cut to the limit.
std::string DrawableText(const std::string& text) {
    // The cut comes before the conversion, while one byte is still one character, so it cannot
    // split a UTF-8 sequence.
    std::string cut = text.substr(0, kMaxTextLength);
    std::replace(cut.begin(), cut.end(), '\0', ' ');
    return Cp1252ToUtf8(cut);
}

// The colour is left out on purpose: Text sets it on the context, so a change of colour needs no
// new layout font.
bool SameFont(const TFontDesc& a, const TFontDesc& b) {
    return a.name == b.name && a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strikeout == b.strikeout;
}

} // namespace

int FontPixelSize(int points) {
    if (points == 0) points = 10;
    int64_t p = std::llabs(int64_t(points));
    // Points to pixels at 96 per inch, rounded: 12 gives (1152 + 36) / 72 = 16. The sign is
    // dropped, so -12 gives 16 too, and 0 counts as 10.
    int64_t pixels = (p * 96 + 36) / 72;
    return int(std::clamp<int64_t>(pixels, 1, kMaxFontPixels));
}

// Owns the surface, context and layout but not the bitmap, which must outlive it and keep its
// pixel buffer in place, since the surface points into that buffer. A null cr marks a canvas that
// cannot draw.
struct TCanvas::Impl {
    TBitmap& target;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoLayout* layout = nullptr;
    TFontDesc layout_font;
    bool has_font = false;
    TRect clip;
    bool clip_set = false;
    bool released = false;

    explicit Impl(TBitmap& bitmap) : target(bitmap) {
        if (bitmap.Empty()) return;
        auto* data = reinterpret_cast<unsigned char*>(bitmap.pixels.data());
        surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, bitmap.width,
                                                      bitmap.height, bitmap.width * 4);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return;
        cr = cairo_create(surface);
        // cairo_create returns an error object rather than null, so it is destroyed and replaced
        // by the null that Valid tests.
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(cr);
            cr = nullptr;
            return;
        }
        // Figures get hard edges; text smoothing is set separately in Layout.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        clip = BitmapRect(bitmap);
    }

    ~Impl() {
        if (layout) g_object_unref(layout);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    // Every drawing call starts here: pixels written by others since Release are taken in.
    void Touch() {
        if (!released) return;
        cairo_surface_mark_dirty(surface);
        released = false;
    }

    // Writes to the pixels outside the drawing library, keeping it in step.
    template <class F> void Direct(F write) {
        Touch();
        // Pending Cairo drawing must reach the pixels before the direct write, and Cairo must hear
        // of the change after it; otherwise the two could overwrite each other or work from old
        // contents.
        cairo_surface_flush(surface);
        write();
        cairo_surface_mark_dirty(surface);
    }

    // One layout serves both drawing and measuring. The returned pointer stays owned by Impl, and
    // the next call replaces its text.
    PangoLayout* Layout(const std::string& text, const TFontDesc& font) {
        if (!layout) {
            layout = pango_cairo_create_layout(cr);
            // Line breaks in the text do not start a new line, so one call draws and measures a
            // single line.
            pango_layout_set_single_paragraph_mode(layout, TRUE);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
            pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
            cairo_font_options_destroy(options);
            // Pango must be told that its context changed, or the layout could keep results made
            // with the earlier options.
            pango_layout_context_changed(layout);
        }
        if (!has_font || !SameFont(font, layout_font)) ApplyFont(font);
        std::string utf8 = DrawableText(text);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        return layout;
    }

    void ApplyFont(const TFontDesc& font) {
        PangoFontDescription* desc = pango_font_description_new();
        std::string family =
            font.name.empty() ? std::string("sans-serif") : Cp1252ToUtf8(font.name);
        // The family is set as a whole name: parsing "Times New Roman 10" would take "Roman"
        // for a style word.
        pango_font_description_set_family(desc, family.c_str());
        pango_font_description_set_weight(desc,
                                          font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc,
                                         font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        // An absolute size is in device units, so the pixel count holds whatever resolution Pango
        // assumes.
        pango_font_description_set_absolute_size(desc,
                                                 double(FontPixelSize(font.size)) * PANGO_SCALE);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        // A fresh list is set even when empty; otherwise an underline of the previous font would
        // remain.
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.underline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
        layout_font = font;
        has_font = true;
    }

    PangoRectangle Extents(const std::string& text, const TFontDesc& font) {
        PangoLayout* l = Layout(text, font);
        PangoRectangle logical{};
        // The logical rectangle covers advance widths and line height rather than inked pixels, so
        // blanks count.
        pango_layout_get_pixel_extents(l, nullptr, &logical);
        return logical;
    }

    // The ring between a figure and the same figure pulled in by the pen width.
    template <class Path> void Outline(const TRect& box, int width, int32_t color, Path path) {
        cairo_new_path(cr);
        path(box, 0);
        TRect inner = Inset(box, width);
        // When the pen is too wide to leave an inside, the outer path stands alone and the whole
        // figure takes the pen colour. A 10 x 10 box with pen 2 leaves a 6 x 6 hole; a 3 x 3 box
        // leaves none.
        if (!inner.Empty()) path(inner, width);
        FillWithColor(cr, color);
    }
};

TCanvas::TCanvas(TBitmap& target) : impl_(std::make_unique<Impl>(target)) {}
TCanvas::~TCanvas() = default;

bool TCanvas::Valid() const {
    return impl_->cr != nullptr;
}

void TCanvas::SetClip(const TRect& rect) {
    if (!Valid()) return;
    // Staying within the bitmap is what keeps later direct pixel writes in bounds.
    TRect clip = Intersect(rect, BitmapRect(impl_->target));
    if (impl_->clip_set && clip == impl_->clip) return;
    impl_->clip = clip;
    impl_->clip_set = true;
    cairo_t* cr = impl_->cr;
    // cairo_clip can only shrink the current clip, so it must be reset before a larger or moved
    // one is set.
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    TRect c = impl_->clip;
    cairo_rectangle(cr, c.left, c.top, std::max(0, c.Width()), std::max(0, c.Height()));
    cairo_clip(cr);
}

void TCanvas::Release() {
    if (!Valid() || impl_->released) return;
    // Brings finished drawing into the bitmap's memory, so that others can read or change it.
    cairo_surface_flush(impl_->surface);
    impl_->released = true;
}

void TCanvas::FillRect(const TRect& rect, int32_t color) {
    if (!Valid()) return;
    // Cairo's clip has no effect on direct writes, so the rectangle is cut here.
    TRect r = Intersect(Normalized(rect), impl_->clip);
    if (r.Empty()) return;
    impl_->Direct([&] { FillPixels(impl_->target, r, PixelOf(color)); });
}

void TCanvas::Rectangle(const TRect& box, const TBrush& brush, const TPen& pen) {
    if (!Valid()) return;
    impl_->Touch();
    TRect b = Normalized(box);
    if (b.Empty()) return;
    cairo_t* cr = impl_->cr;
    cairo_new_path(cr);
    RectanglePath(cr, b);
    // The brush goes first, so the outline lies on top of it.
    FillWithBrush(cr, brush);
    impl_->Outline(b, PenWidth(pen), pen.color,
                   [cr](const TRect& r, int) { RectanglePath(cr, r); });
}

void TCanvas::RoundRect(const TRect& box, int corner_width, int corner_height, const TBrush& brush,
                        const TPen& pen) {
    if (!Valid()) return;
    impl_->Touch();
    TRect b = Normalized(box);
    if (b.Empty()) return;
    cairo_t* cr = impl_->cr;
    // The corner sizes are full widths and heights of the corner ellipse, hence the halves.
    // Converting before abs keeps the lowest int from overflowing.
    double rx = std::abs(double(corner_width)) / 2, ry = std::abs(double(corner_height)) / 2;
    cairo_new_path(cr);
    RoundRectPath(cr, b, rx, ry);
    FillWithBrush(cr, brush);
    impl_->Outline(b, PenWidth(pen), pen.color, [cr, rx, ry](const TRect& r, int inset) {
        // Inner radii shrink with the pen to keep the ring even: radius 8 with pen 3 leaves 5. At
        // 0 the inner corners are square.
        RoundRectPath(cr, r, std::max(0.0, rx - inset), std::max(0.0, ry - inset));
    });
}

void TCanvas::Ellipse(const TRect& box, const TBrush& brush, const TPen& pen) {
    if (!Valid()) return;
    impl_->Touch();
    TRect b = Normalized(box);
    if (b.Empty()) return;
    cairo_t* cr = impl_->cr;
    cairo_new_path(cr);
    EllipsePath(cr, b);
    FillWithBrush(cr, brush);
    impl_->Outline(b, PenWidth(pen), pen.color, [cr](const TRect& r, int) { EllipsePath(cr, r); });
}

void TCanvas::Polygon(const std::vector<TPoint>& points, const TBrush& brush, const TPen& pen) {
    if (!Valid() || points.size() < 2) return;
    impl_->Touch();
    cairo_t* cr = impl_->cr;
    cairo_new_path(cr);
    for (const TPoint& p : points) cairo_line_to(cr, Limit(p.x), Limit(p.y));
    cairo_close_path(cr);
    FillWithBrush(cr, brush);
    int width = PenWidth(pen);
    if (width == 1) {
        // Line leaves out its end point, which the next edge draws as its start; the modulo closes
        // the figure.
        for (size_t i = 0; i < points.size(); ++i) {
            const TPoint& a = points[i];
            const TPoint& b = points[(i + 1) % points.size()];
            Line(a.x, a.y, b.x, b.y, pen);
        }
        return;
    }
    cairo_new_path(cr);
    for (const TPoint& p : points) cairo_line_to(cr, Limit(p.x) + 0.5, Limit(p.y) + 0.5);
    cairo_close_path(cr);
    SetColor(cr, pen.color);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}

void TCanvas::Line(int x1, int y1, int x2, int y2, const TPen& pen) {
    if (!Valid()) return;
    int width = PenWidth(pen);
    if (width == 1) {
        impl_->Direct(
            [&] { PixelLine(impl_->target, impl_->clip, x1, y1, x2, y2, PixelOf(pen.color)); });
        return;
    }
    // Wide lines: round ends, through the pixel centres, cut to the clip widened by the pen.
    double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
    if (ax == bx && ay == by) return;
    const TRect& c = impl_->clip;
    // Cutting keeps the slope, which limiting the coordinates one by one would bend. The margin is
    // a full pen width while a round end reaches half of one, so ends made by the cut stay out of
    // sight.
    if (!ClipSegment(ax, ay, bx, by, double(c.left) - width, double(c.top) - width,
                     double(c.right) + width, double(c.bottom) + width))
        return;
    impl_->Touch();
    cairo_t* cr = impl_->cr;
    cairo_new_path(cr);
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    SetColor(cr, pen.color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void TCanvas::DrawBitmap(int x, int y, const TBitmap& bitmap) {
    if (!Valid() || bitmap.Empty()) return;
    // 64 bits, because a position near the int limit plus the width would overflow.
    int64_t right = int64_t(x) + bitmap.width, bottom = int64_t(y) + bitmap.height;
    const TRect& c = impl_->clip;
    TRect d{std::max(x, c.left), std::max(y, c.top), int(std::min<int64_t>(right, c.right)),
            int(std::min<int64_t>(bottom, c.bottom))};
    if (d.Empty()) return;
    // The visible part in the picture's own coordinates: at x = -5 with the clip starting at 0,
    // copying starts at source column 5.
    TRect source{d.left - x, d.top - y, d.right - x, d.bottom - y};
    impl_->Direct([&] { CopyPixels(impl_->target, d.left, d.top, bitmap, source); });
}

void TCanvas::Text(int x, int y, const std::string& text, const TFontDesc& font, int angle_tenths) {
    if (!Valid() || text.empty()) return;
    impl_->Touch();
    cairo_t* cr = impl_->cr;
    PangoLayout* layout = impl_->Layout(text, font);
    cairo_save(cr);
    SetColor(cr, font.color);
    cairo_translate(cr, Limit(x), Limit(y));
    // Tenths of a degree, counter-clockwise; the minus is needed because y grows downwards. 900
    // makes the text run upwards.
    if (angle_tenths != 0) cairo_rotate(cr, -double(angle_tenths) * std::numbers::pi / 1800.0);
    cairo_move_to(cr, 0, 0);
    pango_cairo_update_layout(cr, layout);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    // The layout is shared, so it is matched to the unrotated context again before later
    // measuring.
    pango_cairo_update_layout(cr, layout);
}

int TCanvas::TextWidth(const std::string& text, const TFontDesc& font) {
    // An unusable canvas measures 1 rather than 0. Measuring changes no pixels, so there is no
    // Touch.
    if (!Valid()) return 1;
    return impl_->Extents(text, font).width;
}

int TCanvas::TextHeight(const std::string& text, const TFontDesc& font) {
    if (!Valid()) return 1;
    return impl_->Extents(text, font).height;
}

// fontconfig keeps a few blocks of its parsed configuration until the program ends without a
// pointer to them; the leak checker of sanitized builds is told to leave those alone.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
