#include "platform/render/Texture.h"

namespace Engine {

bool Texture2D::LoadRawRGBA(int w, int h, std::vector<uint8_t> rgba) {
    if (w < 0 || h < 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return false;
    width = w;
    height = h;
    pixels = std::move(rgba);
    return true;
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
