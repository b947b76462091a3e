// Conversions between the game's 8-bit strings (Windows-1252) and UTF-8 at the platform edge.
#pragma once

#include <string>

std::string Cp1252ToUtf8(const std::string& text);
// Characters without a Windows-1252 form become "?".
std::string Utf8ToCp1252(const std::string& text);
