// PictureLoader: picture files decoded by the platform's image library, chosen by the file's
// extension and contents (BMP, JPEG, GIF, ICO/CUR, PNG, TGA, ...).
#pragma once

#include <optional>
#include <string>

#include "platform/Bitmap.h"

// The picture at path (resolved as every companion file is) as a bitmap of 0x00RRGGBB pixels;
// an alpha channel is dropped, leaving each pixel's own colour. Nothing when the file is
// missing or cannot be decoded.
std::optional<TBitmap> LoadPictureFile(const std::string& path);
