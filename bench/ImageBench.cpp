// Images: decoding subimages, building masks, and the mask lookups of precise collisions.
#include <benchmark/benchmark.h>

#include "platform/Bitmap.h"
#include "resources/BmpCodec.h"
#include "resources/ImageClass.h"
#include "resources/ObjectClass.h"
#include "startup/RunnerUnit.h"
#include "startup/StreamClass.h"

namespace {

// A 24-bit bottom-up BMP of w x h: a disc on a magenta background.
std::vector<uint8_t> DiscBmp(int w, int h) {
    CStream s;
    size_t row = (size_t(w) * 3 + 3) / 4 * 4;
    s.WriteBytes({'B', 'M'});
    for (int32_t v : {0, 0, 0, 40, w, h}) s.WriteInt(v);
    s.WriteBytes({1, 0, 24, 0});
    for (int32_t v : {0, 0, 0, 0, 0, 0}) s.WriteInt(v);
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> bytes(row, 0);
        for (int x = 0; x < w; ++x) {
            int dx = 2 * x - w, dy = 2 * y - h;
            bool inside = dx * dx + dy * dy < w * h;
            uint8_t* p = &bytes[size_t(x) * 3];
            p[0] = inside ? 0x20 : 0xFF, p[1] = inside ? 0x80 : 0, p[2] = inside ? 0x40 : 0xFF;
        }
        s.WriteBytes(bytes);
    }
    return s.Bytes();
}

CImage DiscImage(int w, int h, int frames) {
    CImage image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < frames; ++i) image.subimages.push_back(DiscBmp(w, h));
    image.count = frames;
    image.UpdateTransparentColor();
    return image;
}

void BM_DecodeBmp(benchmark::State& state) {
    std::vector<uint8_t> bmp = DiscBmp(int(state.range(0)), int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeBmp(bmp.data(), bmp.size()));
}
BENCHMARK(BM_DecodeBmp)->Arg(32)->Arg(256);

void BM_ComputeImageMask(benchmark::State& state) {
    CImage image = DiscImage(64, 64, int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ComputeImageMask(image));
}
BENCHMARK(BM_ComputeImageMask)->Arg(1)->Arg(16);

// The inner loop of a precise overlap: every pixel of a 64 x 64 frame, column by column.
void BM_MaskPixelScan(benchmark::State& state) {
    ObjectList.Clear();
    ObjectList.Add().image = DiscImage(64, 64, 4);
    PrepareMasks();
    BuildMask(1);
    for (auto _ : state) {
        int hits = 0;
        for (int c = -2; c < 66; ++c)
            for (int r = -2; r < 66; ++r) hits += MaskPixel(1, 2, c, r);
        benchmark::DoNotOptimize(hits);
    }
    FreeMasks();
    ObjectList.Clear();
}
BENCHMARK(BM_MaskPixelScan);

} // namespace
