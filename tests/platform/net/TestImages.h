#pragma once
// Small encoded pictures made on the spot for the download tests.

#include <cstdint>
#include <string>
#include <vector>

namespace TestImages {

std::string Png(int width, int height, const std::vector<uint8_t>& rgba);
// A grey gradient.
std::string Jpeg(int width, int height);
std::string Bmp(int width, int height);

}  // namespace TestImages
