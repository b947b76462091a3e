// ImageClass: object images (BMP subimages), picture files, and the per-object collision masks.
//
// Image record in the game file:
//   int version (300), int width, int height, 4 ints reserved, int count,
//   count BMP files back to back (no length prefix; each consumed by its own header rules).
//
// Subimages are kept byte-exact as the BMP files they are, and decoded whenever a bitmap of one
// is needed; nothing decoded is cached in the image, so a changed subimage is seen at once.
//
// Masks live in one table indexed by the 1-based object index (entry 0 unused). A mask pixel is
// solid when the subimage's pixel, reduced to 16 bits (5-6-5), differs from the 16-bit form of
// that subimage's own bottom-left pixel.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "resources/BmpCodec.h"

class CStream;

constexpr int kImageVersion = 300;
constexpr int32_t kWhite = 0xFFFFFF;

class CImage {
public:
    CImage() = default;

    // Frees the subimages: count 0, reserved 0, width 1, height 1, transparent_color white.
    void Reset();
    // Reads one image record. An unaccepted version shows "Internal error in image version."
    // and leaves the defaults, having consumed only the version. A subimage that is no BMP the
    // reader accepts (no "BM", RLE, absurd sizes, data past the end) fails the stream with a
    // message; the subimages read before it are kept and count says how many. So does a frame
    // size that fails ValidFrameSize when the image has subimages.
    void LoadFromStream(CStream& stream);
    // Writes the record as read (an unaccepted version: only that int).
    void SaveToStream(CStream& stream) const;

    // A new bitmap decoded from subimage i; nothing outside 0..count-1 or when it cannot be
    // decoded.
    std::optional<TBitmap> GetBitmap(int i) const;
    // A width x height bitmap filled with transparent_color, subimage i drawn at the top-left
    // with its own bottom-left pixel colour left out. Outside 0..count-1: only the fill. An
    // empty bitmap when width x height fails ValidFrameSize.
    TBitmap GetFrame(int i) const;

    // Recomputes transparent_color from subimage 0 (white when there is none).
    void UpdateTransparentColor();

    std::array<int32_t, 4> reserved{};
    int32_t count = 0; // always subimages.size() after a load
    int32_t width = 1;
    int32_t height = 1;
    std::vector<std::vector<uint8_t>> subimages; // whole BMP files, byte-exact
    int32_t transparent_color = kWhite;          // game colour, 0x00BBGGRR

    // The record's version as read (kImageVersion, or the unaccepted value).
    int32_t version = kImageVersion;
};

// Whether width x height is a frame size an image with subimages may have: 1 to
// kMaxBitmapSide a side and kMaxFramePixels at most. Larger ones come only from damaged
// records, and would make every sprite frame huge however small the subimages are.
constexpr int64_t kMaxFramePixels = int64_t(1) << 24;
bool ValidFrameSize(int32_t width, int32_t height);

// A picture file of the data folder: nothing when the file does not exist or cannot be
// decoded. ".vlx" (any case): one int, then one BMP file read by our own reader; any other
// extension goes to the platform's picture loader.
std::optional<TBitmap> LoadPicture(const std::string& path);

// --- Collision masks ---------------------------------------------------------------------

// One subimage's mask: solid[column * height + row], column-major (collision scans run down
// columns). It covers the part of the image's frame that its subimage fills (the whole frame
// for every image the authoring tool writes); pixels beyond it are not solid.
struct CMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> solid;

    bool At(int column, int row) const {
        return column < width && row < height &&
               solid[size_t(column) * size_t(height) + size_t(row)] != 0;
    }
};

// The masks of one object's image; width, height and count are the image's when built.
struct CImageMask {
    bool built = false;
    int width = 0;
    int height = 0;
    int count = 0;
    std::vector<CMask> masks;

    // False for a subimage outside 0..count-1 or a column or row outside the mask.
    bool Pixel(int subimage, int column, int row) const {
        if (subimage < 0 || subimage >= count) return false;
        if (column < 0 || column >= width || row < 0 || row >= height) return false;
        return masks[size_t(subimage)].At(column, row);
    }
};

// The module's state: the mask table, entry i for object i.
struct TMaskState {
    std::vector<CImageMask> table;
};
extern TMaskState MaskState;

// Computes the mask of an object (an index of ObjectList) unless it is built. Objects outside
// the list are ignored.
void BuildMask(int object);
// The built mask of an object, building it now when needed; nullptr outside the object list.
// The pointer stays valid until PrepareMasks, FreeMasks or ResetMasks.
const CImageMask* GetMask(int object);
// False outside the table, for an unbuilt entry, a subimage outside the image, or a column or
// row outside the mask; otherwise the mask's value.
bool MaskPixel(int object, int subimage, int column, int row);
// Sizes the table to ObjectList.Count() + 1 with every entry unbuilt; with the setting
// "preprocess" builds every object's mask now. (The caller empties the collision index.)
void PrepareMasks();
// Frees every mask.
void FreeMasks();
// For tests: the state as at program start.
void ResetMasks();

// The mask of one image, computed (for tools and benchmarks as well as BuildMask).
CImageMask ComputeImageMask(const CImage& image);
