/*
 * Decodes a picture file with SDL_image and hands it back as a bitmap with its own pixels. The SDL
 * surfaces are only steps on the way and are freed before the result is returned.
 */
#include "platform/PictureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/Files.h"

namespace {

// Copies a surface of any format into a bitmap (through a 32-bit XRGB copy of it).
std::optional<TBitmap> SurfaceToBitmap(SDL_Surface* surface) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
    if (!rgb) return std::nullopt;
    TBitmap bitmap(rgb->w, rgb->h);
    bool locked = SDL_LockSurface(rgb) == 0;
    if (locked) {
        const auto* base = static_cast<const uint8_t*>(rgb->pixels);
        for (int y = 0; y < rgb->h; ++y) {
            // Copied row by row, since a surface's pitch may exceed its width times 4 while the
            // bitmap's rows are packed.
            std::memcpy(&bitmap.pixels[size_t(y) * size_t(rgb->w)],
                        base + size_t(y) * size_t(rgb->pitch), size_t(rgb->w) * 4);
        }
        SDL_UnlockSurface(rgb);
    }
    SDL_FreeSurface(rgb);
    if (!locked) return std::nullopt;
    // The unused top byte may hold anything after the conversion; clearing it lets whole pixels be
    // compared.
    for (uint32_t& p : bitmap.pixels) p &= 0x00FFFFFF;
    return bitmap;
}

} // namespace

std::optional<TBitmap> LoadPictureFile(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    SDL_Surface* surface = IMG_Load(ResolvePath(path).c_str());
    if (!surface) return std::nullopt;
    std::optional<TBitmap> bitmap = SurfaceToBitmap(surface);
    SDL_FreeSurface(surface);
    return bitmap;
}
