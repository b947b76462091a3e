/*
 * Wraps the bitmap's pixels in an SDL surface and has SDL_image write it to path, which is used as
 * given, without ResolvePath.
 */
#include "platform/Png.h"

#include <SDL.h>
#include <SDL_image.h>

bool WritePngFile(const TBitmap& bitmap, const std::string& path, std::string* error) {
    if (bitmap.Empty()) {
        if (error) *error = "empty picture";
        return false;
    }
    // SDL only reads the pixels; the const_cast does not write through.
    void* pixels = const_cast<uint32_t*>(bitmap.pixels.data());
    // The surface borrows the pixel memory, so the bitmap must outlive it; freeing the surface
    // leaves the pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, bitmap.width, bitmap.height, 32, bitmap.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok && error) *error = SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}
