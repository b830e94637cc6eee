#include "platform/render/Texture.h"

#include <cstring>

// Decoder kept private to this file (no symbols shared with other users of the library).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace Engine {

bool Texture2D::LoadRawRGBA(int w, int h, std::vector<uint8_t> rgba) {
    if (w < 0 || h < 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return false;
    width = w;
    height = h;
    pixels = std::move(rgba);
    MarkModified();
    return true;
}

bool Texture2D::LoadImageFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "cannot decode the image " + path + ": " + stbi_failure_reason();
        return false;
    }
    std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    file = path;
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
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return FromColor32({pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]});
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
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
    sprite->rect = Rect{0.0f, 0.0f, width, height};
    return sprite;
}

}  // namespace Engine
