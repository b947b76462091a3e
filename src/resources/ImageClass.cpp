/*
 * Loads and saves object images as undecoded BMP files, draws frames from them, reads separate
 * picture files, and derives the pixel masks for collisions. CImage decodes a subimage on request,
 * while a mask is computed once per object of ObjectList and kept in the shared MaskState table.
 * PrepareMasks marks every entry unbuilt, so it has to run again for changed images to show in the
 * masks. BuildMask and GetMask fill entries on demand; MaskPixel only reads what is already there.
 */
#include "resources/ImageClass.h"

#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/PictureLoader.h"
#include "resources/BmpCodec.h"
#include "resources/ObjectClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "startup/StreamClass.h"

TMaskState MaskState;

namespace {

// The 16-bit (5-6-5) part of a 0x00RRGGBB pixel: what the masks compare.
constexpr uint32_t kMask565 = 0xF8FCF8;

// Takes the next BMP file of the stream, consumed by its header rules.
bool ReadSubimage(CStream& stream, int index, std::vector<uint8_t>& out) {
    RBmpInfo info;
    std::string error;
    // Nothing in the record gives a subimage's length, so the parser runs over all that is left in
    // the stream and info.length tells how many bytes belong to this one. The next subimage starts
    // right after them.
    if (!ParseBmp(stream.Bytes().data() + stream.Position(), stream.Remaining(), info, error)) {
        stream.Fail("Invalid bitmap (subimage " + std::to_string(index) + "): " + error);
        return false;
    }
    out = stream.ReadBytes(info.length);
    return !stream.Failed();
}

CMask ComputeMask(const TBitmap& bitmap, int width, int height) {
    CMask mask;
    // The mask is the overlap of bitmap and frame: a 40 x 20 bitmap in a 32 x 32 frame gives a 32
    // x 20 mask.
    mask.width = std::clamp(bitmap.width, 0, std::max(width, 0));
    mask.height = std::clamp(bitmap.height, 0, std::max(height, 0));
    mask.solid.assign(size_t(mask.width) * size_t(mask.height), 0);
    if (bitmap.Empty()) return mask;
    // The reference is the corner of the whole bitmap, even when the frame cuts off its lower
    // rows. Dropping the low 3, 2 and 3 bits makes close colours equal: 0x070307 compares the same
    // as 0x000000.
    uint32_t reference = bitmap.At(0, bitmap.height - 1) & kMask565;
    for (int column = 0; column < mask.width; ++column) {
        uint8_t* out = &mask.solid[size_t(column) * size_t(mask.height)];
        for (int row = 0; row < mask.height; ++row)
            out[row] = (bitmap.At(column, row) & kMask565) != reference;
    }
    return mask;
}

bool IsVlxFile(const std::string& path) {
    std::string ext = ExtractFileExt(path);
    // Lowers ASCII letters only, so the result does not depend on the locale.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return ext == ".vlx";
}

std::optional<TBitmap> LoadVlxPicture(const std::string& path) {
    CStream stream;
    if (!stream.OpenRead(path)) return std::nullopt;
    stream.ReadInt(); // read and ignored
    if (stream.Failed()) return std::nullopt;
    return DecodeBmp(stream.Bytes().data() + stream.Position(), stream.Remaining());
}

} // namespace

bool ValidFrameSize(int32_t w, int32_t h) {
    // The sides are checked first and the product is taken in 64 bits. 16384 x 1024 is exactly the
    // pixel limit and passes; 16384 x 1025 does not.
    return w >= 1 && h >= 1 && w <= kMaxBitmapSide && h <= kMaxBitmapSide &&
           int64_t(w) * h <= kMaxFramePixels;
}

// --- CImage ------------------------------------------------------------------------------

void CImage::Reset() {
    reserved.fill(0);
    count = 0;
    width = 1;
    height = 1;
    subimages.clear();
    transparent_color = kWhite;
    version = kImageVersion;
}

void CImage::LoadFromStream(CStream& stream) {
    Reset();
    version = stream.ReadInt();
    if (version != kImageVersion) {
        // The version member keeps the unaccepted value, which makes SaveToStream write back that
        // int alone. A stream that failed while reading the version shows no message.
        if (!stream.Failed()) ShowMessageBox("Internal error in image version.");
        return;
    }
    width = stream.ReadInt();
    height = stream.ReadInt();
    for (int32_t& value : reserved) value = stream.ReadInt();
    int32_t stored_count = stream.ReadInt();
    // An image without subimages may carry any size and still load; GetFrame tests the size again
    // before it allocates.
    if (stored_count > 0 && !stream.Failed() && !ValidFrameSize(width, height)) {
        stream.Fail("Invalid image size " + std::to_string(width) + " x " + std::to_string(height));
    }
    for (int32_t i = 0; i < stored_count && !stream.Failed(); ++i) {
        std::vector<uint8_t> bytes;
        if (!ReadSubimage(stream, i, bytes)) break;
        subimages.push_back(std::move(bytes));
    }
    // This also runs after a failed read, so the count and the transparent colour agree with the
    // subimages that were kept.
    count = int32_t(subimages.size());
    UpdateTransparentColor();
}

void CImage::SaveToStream(CStream& stream) const {
    stream.WriteInt(version);
    if (version != kImageVersion) return;
    stream.WriteInt(width);
    stream.WriteInt(height);
    for (int32_t value : reserved) stream.WriteInt(value);
    stream.WriteInt(int32_t(subimages.size()));
    for (const auto& bytes : subimages) stream.WriteBytes(bytes);
}

void CImage::UpdateTransparentColor() {
    transparent_color = kWhite;
    if (subimages.empty()) return;
    const std::vector<uint8_t>& bytes = subimages[0];
    RBmpInfo info;
    std::string error;
    // Parsing the headers and reading one pixel avoids decoding the whole bitmap.
    if (!ParseBmp(bytes.data(), bytes.size(), info, error)) return;
    // The display is 32 bits a pixel, so the colour it holds is the exact colour.
    transparent_color = PixelToColor(BmpPixel(bytes.data(), info, 0, info.height - 1));
}

std::optional<TBitmap> CImage::GetBitmap(int i) const {
    if (i < 0 || i >= int(subimages.size())) return std::nullopt;
    return DecodeBmp(subimages[size_t(i)].data(), subimages[size_t(i)].size());
}

TBitmap CImage::GetFrame(int i) const {
    if (!ValidFrameSize(width, height)) return TBitmap();
    // The fill normally comes from subimage 0, while the key below is the corner pixel of subimage
    // i, so the left-out pixels can show a colour that subimage i does not contain.
    TBitmap frame(width, height, ColorToPixel(transparent_color));
    std::optional<TBitmap> bitmap = GetBitmap(i);
    if (!bitmap || bitmap->Empty()) return frame;
    uint32_t key = bitmap->At(0, bitmap->height - 1);
    int w = std::min(width, bitmap->width);
    int h = std::min(height, bitmap->height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = bitmap->At(x, y);
            // The key is compared at full depth, unlike in the masks: a pixel that differs from it
            // only in the lowest bits is drawn but is not solid.
            if (p != key) frame.Set(x, y, p);
        }
    }
    return frame;
}

// --- Pictures ----------------------------------------------------------------------------

std::optional<TBitmap> LoadPicture(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    if (IsVlxFile(path)) return LoadVlxPicture(path);
    return LoadPictureFile(path);
}

// --- Masks -------------------------------------------------------------------------------

CImageMask ComputeImageMask(const CImage& image) {
    CImageMask entry;
    // Set even when there are no subimages, so that BuildMask does not come back to this object.
    entry.built = true;
    if (image.subimages.empty()) return entry;
    entry.width = image.width;
    entry.height = image.height;
    entry.count = int(image.subimages.size());
    entry.masks.reserve(image.subimages.size());
    for (int i = 0; i < entry.count; ++i) {
        std::optional<TBitmap> bitmap = image.GetBitmap(i);
        // A subimage that cannot be decoded still gets an empty mask, which keeps masks[i] in step
        // with subimage i and lets CImageMask::Pixel index any i below count.
        entry.masks.push_back(ComputeMask(bitmap ? *bitmap : TBitmap(), image.width, image.height));
    }
    return entry;
}

void BuildMask(int object) {
    if (object < 1 || object > ObjectList.Count()) return;
    // Growing to cover the whole list at once means that building further masks moves no entries
    // while the list keeps its size.
    if (MaskState.table.size() <= size_t(object)) MaskState.table.resize(ObjectList.Count() + 1);
    CImageMask& entry = MaskState.table[size_t(object)];
    if (entry.built) return;
    entry = ComputeImageMask(ObjectList.Get(object)->image);
}

const CImageMask* GetMask(int object) {
    BuildMask(object);
    if (object < 1 || size_t(object) >= MaskState.table.size()) return nullptr;
    return &MaskState.table[size_t(object)];
}

bool MaskPixel(int object, int subimage, int column, int row) {
    // Nothing is built here: an unbuilt entry has count 0, so Pixel answers false for it.
    if (object < 1 || size_t(object) >= MaskState.table.size()) return false;
    return MaskState.table[size_t(object)].Pixel(subimage, column, row);
}

void PrepareMasks() {
    MaskState.table.assign(size_t(ObjectList.Count()) + 1, CImageMask());
    // Without preprocess the entries stay unbuilt until BuildMask or GetMask first asks for them.
    if (!Settings.preprocess) return;
    for (int object = 1; object <= ObjectList.Count(); ++object) BuildMask(object);
}

void FreeMasks() {
    // Swapping with an empty vector gives up the table's storage, whereas clear() would keep the
    // capacity.
    std::vector<CImageMask>().swap(MaskState.table);
}

void ResetMasks() {
    FreeMasks();
}
