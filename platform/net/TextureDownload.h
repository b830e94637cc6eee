#pragma once
// Picture downloads: a GET whose answer is decoded to 8-bit RGBA pixels. Only PNG and JPEG are
// decoded; the answer size and the picture's dimensions are capped before any pixel is made.

#include "platform/net/Http.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Net {

// RGBA8 pixels, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct TextureLimits {
    std::size_t maxBytes = 8u * 1024u * 1024u;
    int maxWidth = 4096;
    int maxHeight = 4096;
};

// The request to send for a picture: a GET capped at limits.maxBytes.
HttpRequestSpec TextureRequest(std::string url, const TextureLimits& limits = {},
                               std::optional<std::chrono::milliseconds> timeout = std::nullopt);

// Decodes PNG or JPEG bytes. Fails (with *error saying why) on any other format, broken data, or a
// picture beyond the limits.
std::optional<Image> DecodeImage(std::string_view bytes, const TextureLimits& limits = {},
                                 std::string* error = nullptr);

// The picture of a finished download; fails when the transfer failed or the bytes do not decode.
std::optional<Image> TextureFrom(const HttpRequest& request, const TextureLimits& limits = {},
                                 std::string* error = nullptr);

}  // namespace Engine::Net
