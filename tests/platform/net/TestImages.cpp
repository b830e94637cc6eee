/*
 * Encodes small pictures in memory with stb_image_write and returns the file's bytes in a string.
 * The encoder passes its output on piece by piece to a callback, which appends to the string given
 * as context.
 */
#include "tests/platform/net/TestImages.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace TestImages {

namespace {

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::vector<uint8_t> Gradient(int width, int height, int channels) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * channels));
    // Repeatable values that wrap at 256: byte 37 is 259 % 256 = 3.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) % 256);
    return pixels;
}

}  // namespace

std::string Png(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string out;
    // Rows are packed, so rgba must hold width * height * 4 bytes: 16 for 2 by 2.
    stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::string Jpeg(int width, int height) {
    std::string out;
    const auto pixels = Gradient(width, height, 3);
    stbi_write_jpg_to_func(Append, &out, width, height, 3, pixels.data(), 90);
    return out;
}

std::string Bmp(int width, int height) {
    std::string out;
    const auto pixels = Gradient(width, height, 3);
    stbi_write_bmp_to_func(Append, &out, width, height, 3, pixels.data());
    return out;
}

}  // namespace TestImages
