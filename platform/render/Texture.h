#pragma once
// Texture and sprite assets. Headless they carry sizes (and pixels when decoded); nothing is uploaded.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"
#include "platform/ui/Rect.h"

namespace Engine {

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(std::string n, int w, int h) : name(std::move(n)), width(w), height(h) {}

    std::string name;
    int width = 0;
    int height = 0;
    // RGBA8 rows from the top; empty when the texture only stands for authored content.
    std::vector<uint8_t> pixels;
    // The image file it comes from ("" for textures made in code or sized only). A texture with a
    // file and no pixels is missing: the window shows the missing-texture checkerboard for it.
    std::string file;

    // Replaces size and pixels; `rgba` must hold w * h * 4 bytes (else the texture keeps its data).
    bool LoadRawRGBA(int w, int h, std::vector<uint8_t> rgba);
    // The colour at pixel (x, y) counted from the top-left; clear when out of range or without pixels.
    Color GetPixel(int x, int y) const;
    // Decodes a PNG or JPEG file into the pixels (RGBA8) and remembers the file. On failure the
    // texture keeps its pixels and `error` says why.
    bool LoadImageFile(const std::string& path, std::string* error = nullptr);
    // The same from the file's bytes. Files above MaxImageFileBytes and pictures above MaxImagePixels
    // are refused before decoding.
    bool LoadImageBytes(std::string_view bytes, std::string* error = nullptr);
    static constexpr size_t MaxImageFileBytes = 32u << 20;
    static constexpr int64_t MaxImagePixels = int64_t{8192} * 8192;

    // Counts changes of size or pixels, so a drawing back end uploads the texture again only when it
    // changed. LoadRawRGBA and LoadImageFile count themselves; code that writes `pixels` directly
    // calls MarkModified afterwards.
    uint64_t revision() const { return m_Revision; }
    void MarkModified() { ++m_Revision; }

    // A shared 1 x 1 white texture (what an untextured material or image samples).
    static const std::shared_ptr<Texture2D>& whiteTexture();

private:
    uint64_t m_Revision = 1;
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;                          // region of the texture, in pixels
    glm::vec2 pivot{0.5f, 0.5f};        // normalised within rect
    float pixelsPerUnit = 100.0f;
    glm::vec4 border{0.0f};             // left, bottom, right, top slicing borders in pixels

    // A sprite over `rect` of `texture` (the whole texture when rect is empty).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // A sprite that stands for an authored picture of the given pixel size, without a texture.
    static std::shared_ptr<Sprite> CreateSized(std::string name, float width, float height);

    // Pixel size of the picture: what an image takes when set to its native size.
    glm::vec2 nativeSize() const { return rect.size(); }
    // Size in world units (rect / pixels per unit).
    glm::vec2 worldSize() const { return pixelsPerUnit > 0.0f ? rect.size() / pixelsPerUnit : glm::vec2(0.0f); }
};

}  // namespace Engine
