// Png: writing a bitmap as a PNG file (screenshots of the back buffer).
#pragma once

#include <string>

#include "platform/Bitmap.h"

// Writes the bitmap's colours (the unused top byte of each pixel is ignored) as an RGB PNG.
// False with a reason in error when the file cannot be written.
bool WritePngFile(const TBitmap& bitmap, const std::string& path, std::string* error = nullptr);
