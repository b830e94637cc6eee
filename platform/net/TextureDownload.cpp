/*
 * Turns a finished download into RGBA pixels. TextureRequest builds the request, the caller sends
 * it and waits, and TextureFrom then hands the body to DecodeImage. The same limits should be
 * given at both ends: the byte cap is applied to the transfer and again before decoding, the side
 * lengths only when decoding.
 */
#include "platform/net/TextureDownload.h"

#include <climits>

// Decoder kept private to this file (no symbols shared with other users of the library).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// stb_image itself refuses pictures with a longer side, whatever TextureLimits allows.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace Engine::Net {

HttpRequestSpec TextureRequest(std::string url, const TextureLimits& limits,
                               std::optional<std::chrono::milliseconds> timeout) {
    HttpRequestSpec outgoing;
    outgoing.method = HttpMethod::Get;
    outgoing.url = std::move(url);
    outgoing.timeout = timeout;
    outgoing.maxResponseBytes = limits.maxBytes;
    outgoing.repeatable = true;  // a picture download may safely be sent again
    return outgoing;
}

std::optional<Image> DecodeImage(std::string_view bytes, const TextureLimits& limits, std::string* error) {
    // `error` may be null, and it is written only on failure, so a caller must not take old text
    // in it for a new error.
    auto fail = [&](std::string message) -> std::optional<Image> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("The picture is empty");
    // stb_image takes the length as an int, so a size beyond INT_MAX must be refused before the
    // cast below.
    if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return fail("The picture is larger than " + std::to_string(limits.maxBytes) + " bytes");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads the dimensions without decoding the pixels, so an oversized picture is turned away
    // before memory is allocated for it.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) != 1)
        return fail("The bytes are not a PNG or JPEG picture");
    if (width <= 0 || height <= 0 || width > limits.maxWidth || height > limits.maxHeight)
        return fail("The picture is " + std::to_string(width) + "x" + std::to_string(height) + ", beyond " +
                    std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight));
    // The final 4 asks for four channels per pixel whatever the file holds; `channels` receives
    // the file's own count and is not used for the size.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (pixels == nullptr) return fail(std::string("The picture cannot be decoded: ") + stbi_failure_reason());
    Image image;
    image.width = width;
    image.height = height;
    // Rows are packed without padding: a 2x3 picture gives 2 * 3 * 4 = 24 bytes. Widening to
    // size_t first keeps the product from being computed as an int.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    stbi_image_free(pixels);
    return image;
}

std::optional<Image> TextureFrom(const HttpRequest& request, const TextureLimits& limits, std::string* error) {
    if (!request.IsDone()) {
        if (error) *error = "The download has not finished";
        return std::nullopt;
    }
    // An error status counts as a failed transfer, so the body of a 404 page is never passed to
    // the decoder.
    if (request.TransferFailed()) {
        if (error) *error = request.Error();
        return std::nullopt;
    }
    return DecodeImage(request.Body(), limits, error);
}

}  // namespace Engine::Net
