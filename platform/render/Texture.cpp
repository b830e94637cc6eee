/*
 * Checks and decodes PNG or JPEG data into RGBA pixels, reads single pixels and builds sprites.
 * LoadImageFile reads the bytes for LoadImageBytes, which passes the decoded picture to
 * LoadRawRGBA, where size, pixels and revision change together. Refusals come before that last
 * step, so a failed load leaves all three as they were.
 */
#include "platform/render/Texture.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Decoder kept private to this file (no symbols shared with other users of the library).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// A limit per side, besides the one on area: 20000 x 100 is only 2,000,000 pixels, yet the decoder
// refuses it.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace Engine {

bool Texture2D::LoadRawRGBA(int w, int h, std::vector<uint8_t> rgba) {
    // Negative sizes are refused before the casts, which would turn them into huge values.
    // Multiplying as size_t avoids int overflow; a 2 x 3 picture needs 24 bytes.
    if (w < 0 || h < 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return false;
    width = w;
    height = h;
    pixels = std::move(rgba);
    MarkModified();
    return true;
}

bool Texture2D::LoadImageFile(const std::string& path, std::string* error) {
    file = path;  // a texture whose file cannot be decoded counts as missing
    std::error_code sized;
    // Asking for the size first keeps an oversized file from being read into memory. The
    // error_code form reports a missing file without throwing.
    const auto size = std::filesystem::file_size(path, sized);
    if (sized || size > MaxImageFileBytes) {
        if (error)
            *error = "cannot decode the image " + path + ": " +
                     (sized ? sized.message() : std::to_string(size) + " bytes, above " + std::to_string(MaxImageFileBytes));
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no bytes here, and LoadImageBytes then reports the
    // failure.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (!LoadImageBytes(bytes, &why)) {
        if (error) *error = "cannot decode the image " + path + ": " + why;
        return false;
    }
    file = path;
    return true;
}

bool Texture2D::LoadImageBytes(std::string_view bytes, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The decoder takes its length as an int, hence the second test; it would matter only if
    // MaxImageFileBytes were raised past INT_MAX.
    if (bytes.size() > MaxImageFileBytes || bytes.size() > static_cast<size_t>(INT_MAX))
        return fail(std::to_string(bytes.size()) + " bytes, above " + std::to_string(MaxImageFileBytes));
    const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // This reads the dimensions without decoding the pixels, so the area limit applies before the
    // large allocation.
    if (stbi_info_from_memory(encoded, length, &w, &h, &channels) != 1) return fail("not a PNG or JPEG picture");
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > MaxImagePixels)
        return fail(std::to_string(w) + "x" + std::to_string(h) + " is more than " + std::to_string(MaxImagePixels) + " pixels");
    // The final 4 asks for RGBA whatever the file holds, while `channels` receives the file's own
    // count; sizes below therefore use 4.
    stbi_uc* data = stbi_load_from_memory(encoded, length, &w, &h, &channels, 4);
    if (!data) return fail(stbi_failure_reason());
    {
    }
    // The decoder owns its buffer, so the pixels are copied out before it is freed.
    std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return LoadRawRGBA(w, h, std::move(rgba));
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>("white", 1, 1);
        t->pixels = {255, 255, 255, 255};
        return t;
    }();
    return white;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return Colors::clear;
    // Four bytes per pixel, row by row: at width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return FromColor32({pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]});
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    // The name and size must be read before `texture` is moved into the sprite. Without a texture
    // an empty rect stays empty.
    if (texture) {
        sprite->name = texture->name;
        if (rect.width <= 0.0f || rect.height <= 0.0f)
            rect = Rect{0.0f, 0.0f, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    }
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::CreateSized(std::string name, float width, float height) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    // pixelsPerUnit keeps its default of 100, so 200 x 100 pixels give a world size of 2 x 1.
    sprite->rect = Rect{0.0f, 0.0f, width, height};
    return sprite;
}

}  // namespace Engine
