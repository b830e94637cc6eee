// The picture and sound decoders behind their caps, by the first byte: 0 a downloaded picture (social
// pictures), 1 a content picture, 2 a WAV sound. Nothing crashes, leaks or overflows; a decoded
// picture or sound stays within its cap.

#include <cstdlib>

#include "platform/audio/sdl/SdlAudioOutput.h"
#include "platform/net/TextureDownload.h"
#include "platform/render/Texture.h"
#include "tests/fuzz/FuzzAnswers.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzAnswers::Quiet();
    const auto [selector, bytes] = FuzzInput::Select(data, size);
    switch (selector % 3) {
        case 0: {
            const Engine::Net::TextureLimits limits{.maxBytes = 1u << 20, .maxWidth = 1024, .maxHeight = 1024};
            if (auto image = Engine::Net::DecodeImage(bytes, limits)) {
                if (image->width > limits.maxWidth || image->height > limits.maxHeight ||
                    image->rgba.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4)
                    std::abort();
            }
            break;
        }
        case 1: {
            Engine::Texture2D texture("fuzz", 1, 1);
            if (texture.LoadImageBytes(bytes) &&
                static_cast<int64_t>(texture.width) * texture.height > Engine::Texture2D::MaxImagePixels)
                std::abort();
            break;
        }
        case 2: {
            std::string error;
            if (auto pcm = Engine::SdlAudioOutput::DecodeWav(bytes, &error)) {
                if (pcm->samples.size() > Engine::SdlAudioOutput::MaxDecodedSamples ||
                    pcm->frames * 2 != static_cast<int64_t>(pcm->samples.size()))
                    std::abort();
            }
            break;
        }
    }
    return 0;
}
