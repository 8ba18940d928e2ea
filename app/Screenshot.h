#pragma once
// Writes RGBA pixels, top row first, as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace app
